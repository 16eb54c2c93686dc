// The theme ids and their property values, mirrored from themes.css for code and tests.

export const THEME_IDS = ["deep-sea-light", "deep-sea-dark", "warm-paper", "high-contrast"] as const;

export type ThemeId = (typeof THEME_IDS)[number];

export const DEFAULT_THEME: ThemeId = "deep-sea-light";
