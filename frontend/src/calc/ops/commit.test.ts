import { describe, expect, test } from "vitest";
import { entryAt } from "./cell_index";
import { applyStyleSheet, clearRange, commitCellSheet, defaultCellStyle } from "./commit";
import { pasteEntries } from "./clipboard";
import { entry, raws, sheet } from "../testing/build";
import type { CellStyle, Sheet } from "../../model";

const styled = () => {
  const s = sheet("S", { A1: "x" });
  return { ...s, cells: [{ ...s.cells[0], style: { ...defaultCellStyle, bold: true } }] };
};

describe("commitCellSheet", () => {
  test.each([
    ["empty text on a styled cell keeps a styled entry", styled(), "", { raw: "", formula: null, bold: true }],
    ["two spaces stay as raw", sheet("S"), "  ", { raw: "  ", formula: null }],
    ["formula keeps raw untrimmed, formula trimmed", sheet("S"), "  =A1+1 ", { raw: "  =A1+1 ", formula: "=A1+1" }],
    ["a literal carries the engine's reading", sheet("S"), " 12.5 ", { raw: " 12.5 ", value: { type: "number", v: 12.5 } }],
    ["Turkish truth value, ASCII letters in any case", sheet("S"), "DoĞru", { value: { type: "bool", v: true } }],
    ["a lower-case ğ is no truth value to the engine", sheet("S"), "doğru", { value: { type: "text", v: "doğru" } }],
    ["400 digits stay text", sheet("S"), "9".repeat(400), { value: { type: "text", v: "9".repeat(400) } }],
  ] as const)("%s", (_name, before, raw, expected) => {
    const after = commitCellSheet(before, 0, 0, raw);
    const e = entryAt(after.cells, 0, 0)!;
    expect(e).toBeDefined();
    if ("raw" in expected) expect(e.raw).toBe(expected.raw);
    if ("formula" in expected) expect(e.formula).toBe(expected.formula);
    if ("value" in expected) expect(e.value).toEqual(expected.value);
    if ("bold" in expected) expect(e.style?.bold).toBe(true);
  });

  test("empty text on an unstyled cell removes it; a committed cell moves to the end", () => {
    const s = sheet("S", { A1: "1", B1: "2", C1: "3" });
    expect(raws(commitCellSheet(s, 0, 0, ""))).toEqual({ B1: "2", C1: "3" });
    const moved = commitCellSheet(s, 0, 1, "9");
    expect(moved.cells.map((e) => e.raw)).toEqual(["1", "3", "9"]);
    expect(s.cells.map((e) => e.raw)).toEqual(["1", "2", "3"]);
  });

  test("a formula committed unchanged keeps its value until the reply, a changed one starts without; the old sheet keeps its lookups", () => {
    const s = sheet("S", { A1: "=1+1" });
    const withValue = { ...s, cells: [{ ...s.cells[0], value: { type: "number" as const, v: 2 } }] };
    entryAt(withValue.cells, 0, 0);
    expect(entryAt(commitCellSheet(withValue, 0, 0, " =1+1").cells, 0, 0)?.value).toEqual({ type: "number", v: 2 });
    const after = commitCellSheet(withValue, 0, 0, "=1+2");
    expect(entryAt(after.cells, 0, 0)?.value).toEqual({ type: "empty" });
    // The list the index was handed over from answers from a fresh index (an undo shows it again).
    expect(entryAt(withValue.cells, 0, 0)?.raw).toBe("=1+1");
  });

  test("a file's formula that never spills keeps its mark only while committed unchanged", () => {
    const s = sheet("S", { A3: "=B1:B5" });
    const read = { ...s, cells: [{ ...s.cells[0], intersects: true }] };
    expect(entryAt(commitCellSheet(read, 2, 0, "=B1:B5").cells, 2, 0)?.intersects).toBe(true);
    expect(entryAt(commitCellSheet(read, 2, 0, "=B1:B6").cells, 2, 0)?.intersects).toBeUndefined();
    expect(entryAt(commitCellSheet(s, 2, 0, "=B1:B5").cells, 2, 0)?.intersects).toBeUndefined();
  });

  // The typed text's format goes into a cell that has none; a chosen format stays.
  test.each([
    ["tr", null, "3,5", 3.5, null],
    ["tr", null, "%15", 0.15, "0%"],
    ["tr", null, "₺4,25", 4.25, "₺#,##0.00"],
    ["tr", null, "15.01.2025", 45672, "dd.mm.yyyy"],
    ["tr", "General", "15%", 0.15, "0%"],
    ["tr", "#,##0.00", "15%", 0.15, "#,##0.00"],
    ["en", null, "$4.25", 4.25, "$#,##0.00"],
    ["en", null, "3,5", "3,5", null],
  ] as const)("in %s, typing into a cell coded %j: %j", (locale, code, raw, value, format) => {
    const base = sheet("S", { A1: "x" });
    const before = code === null ? sheet("S") : { ...base, cells: [{ ...base.cells[0], style: { ...defaultCellStyle, formatCode: code, bold: true } }] };
    const e = entryAt(commitCellSheet(before, 0, 0, raw, locale).cells, 0, 0)!;
    expect(e.raw).toBe(raw);
    expect(e.value).toEqual(typeof value === "number" ? { type: "number", v: value } : { type: "text", v: value });
    expect(e.style?.formatCode ?? null).toBe(format);
    if (code !== null) expect(e.style?.bold).toBe(true);
  });

  test("an entry far down the grid needs no per-row memory", () => {
    const after = commitCellSheet(sheet("S"), 4294967294, 0, "x");
    expect(entryAt(after.cells, 4294967294, 0)?.raw).toBe("x");
  });
});

test("clearRange drops content and style; applyStyle adds styled entries in row order", () => {
  const s = sheet("S", { A1: "1", B2: "2", C3: "3" });
  expect(raws(clearRange(s, { startRow: 0, startCol: 0, endRow: 1, endCol: 1 }))).toEqual({ C3: "3" });
  const styledRange = applyStyleSheet(s, { startRow: 0, startCol: 0, endRow: 0, endCol: 1 }, { bold: true });
  expect(styledRange.cells.map((e) => [e.row, e.col, e.style?.bold ?? null])).toEqual([
    [0, 0, true],
    [1, 1, null],
    [2, 2, null],
    [0, 1, true],
  ]);
  expect(entry("A1", "x").style).toBeNull();
});

test("the sides a file gave a cell stay through other style changes", () => {
  const borders = { left: { style: "thin", color: "#FF0000" }, right: null, top: null, bottom: { style: "double", color: null } };
  const s = sheet("S", { A1: "x" });
  const read = { ...s, cells: [{ ...s.cells[0], style: { ...defaultCellStyle, borderAll: true, borders } }] };
  const a1 = { startRow: 0, startCol: 0, endRow: 0, endCol: 0 };
  expect(applyStyleSheet(read, a1, { bold: true }).cells[0].style).toMatchObject({ bold: true, borderAll: true, borders });
});

describe("a new entry in a row or column styled as a whole starts from its style", () => {
  const rowStyle: CellStyle = { ...defaultCellStyle, fillColor: "#FF0000", bold: true, formatCode: "0.00%" };
  const colStyle: CellStyle = { ...defaultCellStyle, fillColor: "#DDEBF7", fontFamily: "Arial", formatCode: "0.00" };
  const base = sheet("S", { C1: "own" });
  const styledSheet: Sheet = {
    ...base,
    cells: [{ ...base.cells[0], style: { ...defaultCellStyle, italic: true } }],
    rowRuns: [{ startRow: 0, endRow: 0, style: rowStyle }],
    colRuns: [{ startCol: 1, endCol: 1, style: colStyle }],
  };
  // Typed, pasted as text, and formatted without a value: each path makes a new entry.
  const paths = {
    typed: (s: Sheet, row: number, col: number, raw: string) => entryAt(commitCellSheet(s, row, col, raw).cells, row, col)!,
    pasted: (s: Sheet, row: number, col: number, raw: string) => pasteEntries(s, raw, row, col)[0],
    formatted: (s: Sheet, row: number, col: number) => entryAt(applyStyleSheet(s, { startRow: row, startCol: col, endRow: row, endCol: col }, { underline: true }).cells, row, col)!,
  };
  test.each([
    ["the row's over the column's", "B1", "0.5", { fillColor: "#FF0000", bold: true, formatCode: "0.00%", fontFamily: null }],
    ["the column's outside the row", "B3", "0.5", { fillColor: "#DDEBF7", fontFamily: "Arial", formatCode: "0.00" }],
    ["the column's format over the one the text implies", "B3", "15%", { formatCode: "0.00" }],
    ["the row's in a column without a style", "D1", "x", { fillColor: "#FF0000", bold: true }],
    ["none outside both", "D3", "0.5", null],
    ["an entry keeps its own", "C1", "y", { fillColor: null, italic: true, bold: false }],
  ] as const)("%s (%s)", (_, at, raw, want) => {
    const col = at.charCodeAt(0) - 65;
    const row = Number(at.slice(1)) - 1;
    for (const [path, make] of Object.entries(paths)) {
      const style = make(styledSheet, row, col, raw).style;
      if (want === null) {
        if (path === "formatted") expect(style, path).toEqual({ ...defaultCellStyle, underline: true });
        else expect(style, path).toBeNull();
      } else {
        expect(style, path).toMatchObject(want);
      }
    }
  });
});
