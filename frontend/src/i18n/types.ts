/** One group of interface texts: name to [English, Turkish]. */
export type TextGroup = Readonly<Record<string, readonly [string, string]>>;

/** One language's table: group to name to text. */
export type TextTable = Record<string, Record<string, string>>;

export type UiLanguage = "tr" | "en";
