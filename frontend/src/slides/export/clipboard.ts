// Text to the system clipboard. Answers whether the web view accepted it, so that callers report
// success only when the text is really there.
import { writeClipboardText } from "../../shell/clipboard";

export async function copyText(text: string): Promise<boolean> {
  try {
    if (typeof navigator === "undefined" || !navigator.clipboard?.writeText) return false;
    await writeClipboardText(text);
    return true;
  } catch {
    return false;
  }
}
