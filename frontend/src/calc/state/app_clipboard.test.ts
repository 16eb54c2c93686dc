import { expect, test } from "vitest";
import { copiedBlockFor, rememberCopy } from "./app_clipboard";

const block = { range: { startRow: 0, startCol: 0, endRow: 0, endCol: 1 }, cells: [] };

test.each<[string, boolean, string | null, boolean]>([
  ["the text this copy wrote", true, "4\t12", true],
  ["the same text with other line ends", true, "4\t12\r\n", true],
  ["another program's text", true, "4\t13", false],
  ["a clipboard that cannot be read", true, null, true],
  ["an empty clipboard after a copy the webview refused to write", false, "", true],
  ["another program's text after a refused write", false, "x", false],
])("a paste with %s (copy written: %s, clipboard %j) pastes the copied cells: %s", (_name, written, text, cells) => {
  rememberCopy("4\t12", block, written);
  expect(copiedBlockFor(text) === block).toBe(cells);
});
