// Interface texts outside components (notices), from the page's one translation instance.
import { initI18n } from "../../i18n";

export function text(key: string, values: Record<string, unknown> = {}): string {
  return initI18n().t(key, values) as string;
}

/** "tr" or "en": the interface language as the PDF tools' own texts need it. */
export function uiLang(): "tr" | "en" {
  return initI18n().language === "tr" ? "tr" : "en";
}
