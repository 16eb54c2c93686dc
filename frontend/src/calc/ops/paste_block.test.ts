import { describe, expect, test } from "vitest";
import type { CellEntry } from "../../model";
import { parseCell, SHEET_COLS, SHEET_ROWS } from "./a1";
import { blockChanges, mergesIn, pasteRefusal } from "./paste_block";
import { entry, sheet } from "../testing/build";

const one = (a1: string, raw: string) => {
  const e = entry(a1, raw);
  return { range: { startRow: e.row, startCol: e.col, endRow: e.row, endCol: e.col }, cells: [e] };
};

describe("pasting a copied formula moves its references by the offset", () => {
  test.each([
    ["relative", "N4", "=SUM(B4:M4)", "N5", "=SUM(B5:M5)"],
    ["relative, both ways", "C3", "=A1*B2", "E4", "=C2*D3"],
    ["absolute kept", "C3", "=$A$1+A1", "D9", "=$A$1+B7"],
    ["mixed", "C3", "=$A1+A$1+$B$2", "E6", "=$A4+C$1+$B$2"],
    ["another sheet's cells move alike", "B2", "=Data!A1+'My Sheet'!$B1", "C4", "=Data!B3+'My Sheet'!$B3"],
    ["Turkish names and separators", "B2", "=TOPLA(A1;A2)", "B3", "=TOPLA(A2;A3)"],
    ["off the sheet's top", "B2", "=A1+B2", "B1", "=#REF!+B1"],
    ["off the sheet's left, a range", "C1", "=SUM(A1:B1)", "A1", "=SUM(#REF!)"],
    ["off the sheet's bottom", "A1", "=A2", `A${SHEET_ROWS}`, "=#REF!"],
    ["quoted text stays", "A2", '=IF(A1="B1";A1;0)', "A3", '=IF(A2="B1";A2;0)'],
  ])("%s: %s %s pasted at %s", (_name, from, raw, to, expected) => {
    const at = parseCell(to)!;
    const { changes } = blockChanges(one(from, raw), at.row, at.col);
    expect(changes).toHaveLength(1);
    expect(changes[0].entry?.raw).toBe(expected);
    expect(changes[0].entry?.formula).toBe(expected);
  });

  test("constants and formats come along; an empty copied position empties its target", () => {
    const money: CellEntry = { ...entry("A1", "1234.5"), style: { bold: true, italic: false, underline: false, fontFamily: null, fontSizePt: 11, textColor: null, fillColor: null, hAlign: "general", vAlign: null, wrapText: false, borderAll: false, formatCode: "$#,##0.00" } };
    const block = { range: { startRow: 0, startCol: 0, endRow: 0, endCol: 1 }, cells: [money] };
    const { changes } = blockChanges(block, 4, 2);
    expect(changes.map((c) => [c.row, c.col, c.entry?.raw ?? null, c.entry?.style?.formatCode ?? null])).toEqual([
      [4, 2, "1234.5", "$#,##0.00"],
      [4, 3, null, null],
    ]);
  });

  test("merges over the copy are cut to it and go with the block, those cut off by the sheet's edge left out", () => {
    const merges = [
      { startRow: 0, startCol: 0, endRow: 0, endCol: 1 },
      { startRow: 1, startCol: 2, endRow: 4, endCol: 2 },
      { startRow: 3, startCol: 3, endRow: 3, endCol: 5 },
    ];
    const range = { startRow: 0, startCol: 0, endRow: 2, endCol: 3 };
    const copied = mergesIn(sheet("S", {}, { merges }), range);
    // The last merge is cut down to one cell, which is no merge.
    expect(copied).toEqual([merges[0], { startRow: 1, startCol: 2, endRow: 2, endCol: 2 }]);
    const block = { range, cells: [entry("A1", "x")], merges: copied };
    expect(blockChanges(block, 5, 1).merges).toEqual([{ startRow: 5, startCol: 1, endRow: 5, endCol: 2 }, { startRow: 6, startCol: 3, endRow: 7, endCol: 3 }]);
    expect(blockChanges(block, 0, SHEET_COLS - 2).merges).toEqual([{ startRow: 0, startCol: SHEET_COLS - 2, endRow: 0, endCol: SHEET_COLS - 1 }]);
  });

  test("a block reaching past the sheet's last column is cut there", () => {
    const block = { range: { startRow: 0, startCol: 0, endRow: 1, endCol: 2 }, cells: [entry("A1", "x"), entry("C2", "=A1")] };
    const { range, cut, changes } = blockChanges(block, 0, SHEET_COLS - 2);
    expect(cut).toBe(true);
    expect(range.endCol).toBe(SHEET_COLS - 1);
    expect(changes.every((c) => c.col < SHEET_COLS)).toBe(true);
  });
});

describe("pasteRefusal", () => {
  const merged = sheet("S", { A1: "a" }, { merges: [{ startRow: 1, startCol: 1, endRow: 2, endCol: 2 }] });
  const array = sheet("S", { D1: "=A1:A2*2" }, { arrayFormulas: [{ startRow: 0, startCol: 3, endRow: 1, endCol: 3 }] });
  test.each([
    ["crossing a merged block names it", merged, "C2:D3", "calc.pasteMerge B2:C3"],
    ["a merged block wholly inside is fine", merged, "A1:D4", null],
    ["beside it is fine", merged, "D1:E5", null],
    ["part of an array block names it", array, "D2:E2", "calc.pasteArray D1:D2"],
    ["the whole array block is fine", array, "D1:D2", null],
  ])("%s", (_name, s, area, expected) => {
    const [a, b] = area.split(":").map((t) => parseCell(t)!);
    const refusal = pasteRefusal(s, { startRow: a.row, startCol: a.col, endRow: b.row, endCol: b.col });
    expect(refusal === null ? null : `${refusal.key} ${refusal.range}`).toBe(expected);
  });
});
