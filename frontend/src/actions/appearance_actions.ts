// Themes and languages; a failed save is reported by the store itself.
import type { AppSettings } from "../model";
import { always, type Action } from "./types";

function settings(id: string, label: Action["label"], category: string, partial: Partial<AppSettings>): Action {
  return { id, label, category, command: always((s) => s.updateSettings(partial)) };
}

export const APPEARANCE_ACTIONS: readonly Action[] = [
  settings("theme-light", { key: "settings.themeLight" }, "Theme", { theme: "deep-sea-light" }),
  settings("theme-dark", { key: "settings.themeDark" }, "Theme", { theme: "deep-sea-dark" }),
  settings("theme-warm", { key: "settings.themeWarm" }, "Theme", { theme: "warm-paper" }),
  settings("theme-contrast", { key: "settings.themeContrast" }, "Theme", { theme: "high-contrast" }),
  settings("lang-tr", { text: "Dil: Türkçe (TR)" }, "Language", { language: "tr", formulaLocale: "tr" }),
  settings("lang-en", { text: "Language: English (EN)" }, "Language", { language: "en", formulaLocale: "en" }),
];
