import { describe, expect, test } from "vitest";
import { sheet, raws } from "../testing/build";
import { entryAt } from "../ops/cell_index";
import { cleanColumnText, highlightDuplicates, removeDuplicateRows, splitColumnText, type CleanMode } from "./columns";
import { parseLooseNumber } from "./loose_number";
import { removeBlankRows } from "./blank_rows";
import { autoFitAllColumns, flipSign, freezeFormulaValues, roundSelection, selectionToMarkdown, transposeInPlace } from "./selection_tools";

const all = { startRow: 0, startCol: 0, endRow: 99, endCol: 99 };

test.each<[string, number | null]>([
  ["₺1.234,56", 1234.56],
  ["12,5%", 0.125],
  ["1,234.5", 1234.5],
  ["1.234", 1234],
  ["1,234", 1.234],
  ["1.5", 1.5],
  ["12abc", null],
  ["  $ 40 ", 40],
  ["7 €", 7],
  ["", null],
  ["-3", -3],
  ["1" + "0".repeat(400), null],
])("parseLooseNumber(%j) = %s", (text, n) => {
  expect(parseLooseNumber(text)).toBe(n);
});

describe("column tools", () => {
  test("deduplicate: case and spaces ignored, number 1 and text '1' alike, gaps close, a moved formula moves like a copy", () => {
    const s = sheet("S", { A3: "Name", A4: " Ann ", A5: "ann", A6: "1", A7: "1", B9: "=A9+$A$1" });
    const text1 = { ...s, cells: s.cells.map((e) => (e.row === 6 ? { ...e, value: { type: "text" as const, v: "1" } } : e)) };
    const table = { startRow: 2, startCol: 0, endRow: 8, endCol: 1 };
    const r = removeDuplicateRows(text1, table, 1);
    expect(r.removed).toBe(2);
    expect(raws(r.sheet)).toEqual({ A3: "Name", A4: " Ann ", A5: "1", B7: "=A7+$A$1" });
    expect(removeDuplicateRows(s, table, 1).removed).toBe(2);
    expect(removeDuplicateRows(sheet("S", { A1: "x" }), table, 1)).toEqual({ sheet: sheet("S", { A1: "x" }), removed: 0 });
  });

  test("highlight duplicates compares the header too when nothing is frozen", () => {
    const s = sheet("S", { A1: "x", A2: "X ", A3: "y", A4: "" });
    const r = highlightDuplicates(s, 0);
    expect(r.duplicateCount).toBe(2);
    expect(entryAt(r.sheet.cells, 1, 0)?.style).toMatchObject({ fillColor: "#ffe4e6", textColor: "#9f1239", bold: true });
    expect(highlightDuplicates({ ...s, freezeRows: 1 }, 0).duplicateCount).toBe(0);
  });

  test("text to columns", () => {
    const r = splitColumnText(sheet("S", { A1: "1,5;2,5", A2: "a;", A3: "plain", A4: "=1" }), 0);
    expect(r.splitRows).toBe(2);
    expect(entryAt(r.sheet.cells, 0, 0)).toMatchObject({ raw: "1.5", value: { type: "number", v: 1.5 } });
    expect(entryAt(r.sheet.cells, 0, 1)?.value).toEqual({ type: "number", v: 2.5 });
    expect(entryAt(r.sheet.cells, 1, 1)).toMatchObject({ raw: "", value: { type: "empty" } });
    const big = splitColumnText(sheet("S", { A1: "x,1e999" }), 0);
    expect(entryAt(big.sheet.cells, 0, 1)?.value.type).toBe("text");
  });

  test.each<[CleanMode, string, string]>([
    ["upper", "istanbul", "İSTANBUL"],
    ["lower", "IŞIK", "ışık"],
    ["title", "  ışık   ilk  ", "Işık İlk"],
    ["trim", "  a   b ", "a b"],
    ["toNumber", "₺1.234,56", "1234.56"],
  ])("clean text %s", (mode, from, to) => {
    const r = cleanColumnText(sheet("S", { A1: from, A2: "5", A3: "=x" }), 0, mode);
    expect(r.changedCount).toBe(1);
    expect(raws(r.sheet).A1).toBe(to);
  });
});

describe("sheet and selection tools", () => {
  test("remove blank rows deletes rows: references follow their cells", () => {
    const r = removeBlankRows(sheet("S", { A1: "top", B4: "=A1", C6: "=B4", A8: "" }), { startRow: 0, startCol: 0, endRow: 7, endCol: 2 });
    expect(r.removedCount).toBe(3);
    expect(raws(r.sheet)).toEqual({ A1: "top", B2: "=A1", C3: "=B2", A5: "" });
    expect(removeBlankRows(sheet("S", { A1: "a", A2: "b" }), { startRow: 0, startCol: 0, endRow: 1, endCol: 0 }).removedCount).toBe(0);
  });

  test("flip sign skips formulas and zeros; round works on the stored value (2.345 is stored just above)", () => {
    const s = sheet("S", { A1: "2", A2: "0", A3: "=1", A4: "2.345", A5: "2.5", A6: "-1.005" });
    expect(flipSign(s, all).changedCount).toBe(4);
    const r = roundSelection(s, all, 2);
    expect(raws(r.sheet).A4).toBe("2.35");
    expect(r.changedCount).toBe(2);
  });

  test("freeze values keeps an error's text", () => {
    const s = sheet("S", { A1: "=1/0", A2: "=2" });
    const withValues = { ...s, cells: [{ ...s.cells[0], value: { type: "error" as const, code: "div0" as const } }, { ...s.cells[1], value: { type: "number" as const, v: 2 } }] };
    const r = freezeFormulaValues(withValues, all);
    expect(r.frozenCount).toBe(2);
    expect(r.sheet.cells.map((e) => [e.raw, e.formula, e.value.type])).toEqual([["#DIV/0!", null, "error"], ["2", null, "number"]]);
  });

  test("transpose a 2 × 3 block in place", () => {
    const s = sheet("S", { A1: "a", B1: "b", C1: "c", A2: "d", B2: "e", C2: "f", A3: "old", D1: "stay" });
    const r = transposeInPlace(s, { startRow: 0, startCol: 0, endRow: 1, endCol: 2 });
    expect([r.nextEndRow, r.nextEndCol, r.movedCount]).toEqual([2, 1, 6]);
    expect(raws(r.sheet)).toEqual({ A1: "a", B1: "d", A2: "b", B2: "e", A3: "c", B3: "f", D1: "stay" });
    expect(transposeInPlace(s, { startRow: 5, startCol: 5, endRow: 5, endCol: 5 }).movedCount).toBe(0);
  });

  test("Markdown of one cell is the whole used area", () => {
    const s = sheet("S", { B2: "a|b", C3: "1" });
    expect(selectionToMarkdown(s, { startRow: 0, startCol: 0, endRow: 0, endCol: 0 })).toBe("| a\\|b |  |\n| --- | --- |\n|  | 1 |");
  });

  test("auto-fit: bold 22 pt wider than plain 11 pt; empty columns keep widths", () => {
    const s = sheet("S", { A1: "wide text here", B1: "wide text here" }, { colWidths: { 5: 99 } });
    const bold = { ...s, cells: s.cells.map((e) => (e.col === 1 ? { ...e, style: { bold: true, fontSizePt: 22 } as never } : e)) };
    const r = autoFitAllColumns(bold);
    expect(r.fittedCount).toBe(2);
    expect(r.sheet.colWidths["1"]).toBeGreaterThan(r.sheet.colWidths["0"]);
    expect(r.sheet.colWidths["5"]).toBe(99);
  });
});

test.each<[Record<string, string>, number]>([
  [{}, 73],
  [{ A1: "ab" }, 73],
  [{ A1: "x".repeat(20) }, 188],
  [{ A1: "x".repeat(100) }, 340],
])("a double-clicked column edge fits %j to %i px", async (cells, width) => {
  const { fitColumnWidth } = await import("../ops/fit_width");
  expect(fitColumnWidth(sheet("S", cells), 0)).toBe(width);
});
