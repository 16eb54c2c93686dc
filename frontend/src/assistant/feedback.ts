// The maker's feedback page: its language, its address and opening it in the system browser.
import { findShellObject } from "../backend/shell_object";
import { openUrl } from "../shell/opener";

const FEEDBACK_HOST = "https://www.dranvik.com";

const CODES: readonly string[] = [
  "ar", "az", "bg", "ca", "cs", "da", "de", "el", "en", "es", "fa", "fi", "fr", "he", "hi", "hr", "hu", "id",
  "it", "ja", "ko", "ms", "nb", "nl", "pl", "pt-BR", "pt-PT", "ro", "ru", "sk", "sv", "th", "tr", "uk", "vi",
  "zh-Hans", "zh-Hant",
];

/** One of the feedback site's 37 language codes for a language tag; "en" when nothing fits. */
export function feedbackLanguage(language?: string | null): string {
  const tag = (language ?? "en").trim().replaceAll("_", "-");
  const exact = CODES.find((c) => c.toLowerCase() === tag.toLowerCase());
  if (exact !== undefined) return exact;
  const lower = tag.toLowerCase();
  if (lower === "zh" || lower.startsWith("zh-")) {
    return lower.includes("hant") || lower.includes("-tw") || lower.includes("-hk") ? "zh-Hant" : "zh-Hans";
  }
  if (lower === "pt" || lower.startsWith("pt-")) return lower.startsWith("pt-pt") ? "pt-PT" : "pt-BR";
  if (lower === "no" || lower.startsWith("no-") || lower.startsWith("nb") || lower.startsWith("nn")) return "nb";
  let base = lower.split("-")[0];
  if (base === "iw") base = "he";
  if (base === "in") base = "id";
  return CODES.includes(base) ? base : "en";
}

export function feedbackUrl(language?: string | null, version?: string | null, platform?: string | null): string {
  const code = feedbackLanguage(language);
  const path = code === "tr" ? "/tr/geri-bildirim" : `/${code}/feedback`;
  const query = new URLSearchParams();
  query.set("app", "velmora");
  query.set("version", version || "1.1.48");
  if (platform) query.set("os", platform);
  query.set("source", "desktop_app");
  return `${FEEDBACK_HOST}${path}?${query.toString()}`;
}

/** Asks the shell's link opener; with no shell, or when it refuses, opens a browser window. */
export async function openFeedbackPage(
  language?: string | null,
  version?: string | null,
  platform?: string | null,
): Promise<void> {
  const url = feedbackUrl(language, version, platform);
  if (findShellObject(globalThis) !== null) {
    try {
      await openUrl(url);
      return;
    } catch {
      // The page is not granted the opener; the browser window below is the way out.
    }
  }
  try {
    window.open(url, "_blank", "noopener,noreferrer");
  } catch {
    // Nothing more to try; opening the page never fails its caller.
  }
}
