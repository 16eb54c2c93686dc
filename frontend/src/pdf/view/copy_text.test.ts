import { describe, expect, test } from "vitest";
import { joinCopiedPieces, type CopiedPiece } from "./copy_text";

// A piece on a 10-px line: [text, item, layer, left, top].
const piece = ([text, item, layer, left, top]: [string, number, number, number, number]): CopiedPiece => ({
  text,
  item,
  layer,
  left,
  right: left + text.length * 6,
  top,
  bottom: top + 10,
});

describe("joinCopiedPieces", () => {
  test.each<[string, [string, number, number, number, number][], string]>([
    ["a white-space item skipped between words", [["Line", 0, 0, 0, 0], ["one", 2, 0, 30, 0]], "Line one"],
    ["words apart on a line, next items", [["Line", 0, 0, 0, 0], ["one", 1, 0, 30, 0]], "Line one"],
    ["one word in two items that touch", [["Li", 0, 0, 0, 0], ["ne", 1, 0, 12, 0]], "Line"],
    ["a space already at the end of a piece", [["Line ", 0, 0, 0, 0], ["one", 2, 0, 40, 0]], "Line one"],
    ["a line below", [["PDF.", 4, 0, 60, 0], ["Second", 5, 0, 0, 14]], "PDF.\nSecond"],
    ["a line below that starts right of the last one's end", [["a", 0, 0, 0, 0], ["b", 1, 0, 100, 14]], "a\nb"],
    ["a superscript on its line", [["x", 0, 0, 0, 0], ["2", 1, 0, 6, -3]], "x2"],
    ["the next page", [["end", 9, 0, 0, 500], ["start", 0, 1, 0, 20]], "end\nstart"],
  ])("%s", (_, pieces, text) => {
    expect(joinCopiedPieces(pieces.map(piece))).toBe(text);
  });
});
