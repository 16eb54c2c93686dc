// Interface texts outside components (notices), from the page's one translation instance.
import { initI18n } from "../../i18n";

export function text(key: string, values: Record<string, unknown> = {}): string {
  return initI18n().t(key, values) as string;
}
