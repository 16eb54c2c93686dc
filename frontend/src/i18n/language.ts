// Choosing, storing and switching the interface language, and applying a theme.
import i18next, { type i18n } from "i18next";
import { initReactI18next } from "react-i18next";
import { keyLabel } from "../util/key_labels";
import { EN_TABLE, TR_TABLE } from "./tables";
import type { UiLanguage } from "./types";

/** The maker's reverse-domain prefix followed by ".preferredLanguage". */
export const PREFERRED_LANGUAGE_KEY = "com.dranvik.preferredLanguage";

/** What a page needs for the choice; tests hand in their own. */
export interface LanguageEnvironment {
  storage: Pick<Storage, "getItem"> | null;
  browserLanguage: string | null | undefined;
}

function readStoredLanguage(storage: Pick<Storage, "getItem"> | null): string | null {
  try {
    return storage?.getItem(PREFERRED_LANGUAGE_KEY) ?? null;
  } catch {
    return null;
  }
}

function pageEnvironment(): LanguageEnvironment | null {
  if (typeof window === "undefined") return null;
  let storage: Storage | null = null;
  try {
    storage = window.localStorage;
  } catch {
    storage = null;
  }
  return { storage, browserLanguage: window.navigator?.language };
}

/** The language shown before the settings are known: stored preference, else the browser's. */
export function detectInitialLanguage(env: LanguageEnvironment | null = pageEnvironment()): UiLanguage {
  if (env === null) return "en";
  const stored = readStoredLanguage(env.storage);
  if (stored === "tr" || stored === "en") return stored;
  const browser = (env.browserLanguage || "en").toLowerCase();
  return browser.startsWith("tr") ? "tr" : "en";
}

let instance: i18n | null = null;

/** Sets up the one translation instance on the first call; later calls switch to a new language. */
export function initI18n(language?: string): i18n {
  if (instance === null) {
    instance = i18next.createInstance();
    instance.use(initReactI18next);
    // Every text that names a key is shown with the platform's key names.
    instance.use({ type: "postProcessor", name: "keyLabels", process: (value: string) => keyLabel(value) });
    void instance.init({
      postProcess: ["keyLabels"],
      resources: { en: { translation: EN_TABLE }, tr: { translation: TR_TABLE } },
      lng: language ?? detectInitialLanguage(),
      fallbackLng: "en",
      interpolation: { escapeValue: false },
      initAsync: false,
    });
    return instance;
  }
  if (language !== undefined && language !== instance.language) void instance.changeLanguage(language);
  return instance;
}

/** Stores the code as the preferred language, then switches; resolves once the switch is done. */
export async function setUiLanguage(language: string): Promise<void> {
  if (typeof window !== "undefined") {
    try {
      window.localStorage.setItem(PREFERRED_LANGUAGE_KEY, language);
    } catch {
      // Storage refused (private mode, quota): the switch still happens.
    }
  }
  await initI18n().changeLanguage(language);
}

/** Sets the root element's theme attribute; unknown ids fall back to the default colours in CSS. */
export function applyTheme(themeId: string): void {
  if (typeof document === "undefined") return;
  document.documentElement.setAttribute("data-theme", themeId);
}

/** "tr-TR" for Turkish, "en-US" for anything else. */
export function localeForLanguage(language: string): string {
  return language === "tr" ? "tr-TR" : "en-US";
}
