// Writing to and reading from the system clipboard; a refusal is an answer, not an exception.
import { readClipboardText, writeClipboardText } from "../../shell/clipboard";

export async function writeClipboard(text: string): Promise<boolean> {
  try {
    if (!navigator.clipboard) return false;
    await writeClipboardText(text);
    return true;
  } catch {
    return false;
  }
}

export async function readClipboard(): Promise<string> {
  return (await readClipboardText()) ?? "";
}
