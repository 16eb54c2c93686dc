export { applyTheme, detectInitialLanguage, initI18n, localeForLanguage, PREFERRED_LANGUAGE_KEY, setUiLanguage } from "./language";
export type { LanguageEnvironment } from "./language";
export { EN_TABLE, TR_TABLE, TEXT_GROUPS } from "./tables";
export type { TextGroup, TextTable, UiLanguage } from "./types";
