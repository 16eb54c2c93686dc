// Interface texts for components that redraw on every drag step: a looked-up text is kept until the
// language changes, since each i18next lookup parses its key again.
import { useMemo } from "react";
import { useTranslation } from "react-i18next";

export type Texts = (key: string, values?: Record<string, unknown>) => string;

export function useTexts(): Texts {
  const { t, i18n } = useTranslation();
  const language = i18n.language;
  return useMemo(() => {
    const known = new Map<string, string>();
    return (key: string, values?: Record<string, unknown>) => {
      if (values !== undefined) return String(t(key, values));
      let text = known.get(key);
      if (text === undefined) {
        text = String(t(key));
        known.set(key, text);
      }
      return text;
    };
    // The language is named so that a change of it starts a new cache.
  }, [t, language]);
}
