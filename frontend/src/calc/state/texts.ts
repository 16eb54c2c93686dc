// Interface texts outside components (notices), from the page's one translation instance, and for
// components drawn on every answer of the engine: looked up once per language, not on each render.
import { useMemo, useSyncExternalStore } from "react";
import { initI18n } from "../../i18n";

export function text(key: string, values: Record<string, unknown> = {}): string {
  return initI18n().t(key, values) as string;
}

function onLanguage(changed: () => void): () => void {
  const i18n = initI18n();
  i18n.on("languageChanged", changed);
  return () => i18n.off("languageChanged", changed);
}

const language = () => initI18n().language;

/** The text of `key` in the interface language, drawn again when the language changes. */
export function useText(key: string): string {
  const shown = useSyncExternalStore(onLanguage, language);
  return useMemo(() => text(key), [key, shown]); // eslint-disable-line react-hooks/exhaustive-deps
}
