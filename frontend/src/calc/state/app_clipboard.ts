// The application's last copy of cells, shared by every workbook tab: a paste whose system
// clipboard still holds the text that copy wrote pastes the cells themselves (formulas, formats);
// any other text came from another program and is read as typed.
import type { CopiedBlock } from "../ops/paste_block";

let last: { text: string; block: CopiedBlock; written: boolean } | null = null;

// Other programs may hand back the text with other line ends or without the last one.
const normal = (text: string) => text.replace(/\r\n?/g, "\n").replace(/\n$/, "");

/** `written`: whether the text reached the system clipboard (a webview may refuse it). */
export function rememberCopy(text: string, block: CopiedBlock, written = true): void {
  last = { text: normal(text), block, written };
}

/** The copied cells when `text` (the system clipboard's, or null when it cannot be read) is still theirs. */
export function copiedBlockFor(text: string | null): CopiedBlock | null {
  if (last === null) return null;
  // Nothing readable on the system clipboard: the application's own copy is the one to paste.
  if (text === null || (!last.written && text === "")) return last.block;
  return normal(text) === last.text ? last.block : null;
}
