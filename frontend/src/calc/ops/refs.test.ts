import { describe, expect, test } from "vitest";
import { adjustRefs, formulaRanges, renameSheetRefs, scanRefs, shiftFormula, toggleAbsolute, type Structural } from "./refs";

describe("shiftFormula", () => {
  test.each([
    ["=A1*2", 1, 0, "=A2*2"],
    ["=$A$1*2", 5, 5, "=$A$1*2"],
    ["=$A1+A$1", 1, 1, "=$A2+B$1"],
    ["=Sheet2!A1", 1, 0, "=Sheet2!A2"],
    ["='My Sheet'!B2:C3", 1, 1, "='My Sheet'!C3:D4"],
    ['=IF(A1="Q1";A1;0)', 1, 0, '=IF(A2="Q1";A2;0)'],
    ["=LOG10(A1)", 1, 0, "=LOG10(A2)"],
    ["=TOPLA(B7:C9)", 1, 0, "=TOPLA(B8:C10)"],
    ["=ÇARPIM(A1;2)", 0, 1, "=ÇARPIM(B1;2)"],
    ["=A1", -3, -3, "=#REF!"],
    ["=a1+b2", 1, 0, "=A2+B3"],
    ["A1", 1, 0, "A1"],
    ['="A1"&A1', 1, 0, '="A1"&A2'],
  ])("%s by (%i, %i)", (text, dr, dc, expected) => expect(shiftFormula(text, dr, dc)).toBe(expected));
});

describe("adjustRefs", () => {
  const own = (sheet: string | null) => sheet === null || sheet.toLowerCase() === "data";
  const insertRow2: Structural = { axis: "row", at: 1, count: 1, kind: "insert" };
  const deleteRow2: Structural = { axis: "row", at: 1, count: 1, kind: "delete" };
  const deleteColC: Structural = { axis: "col", at: 2, count: 1, kind: "delete" };
  test.each([
    ["=SUM(A1:A3)", insertRow2, "=SUM(A1:A4)"],
    ["=$A$2*2", insertRow2, "=$A$3*2"],
    ["=A1", insertRow2, "=A1"],
    ["=Data!B5+'data'!B1", insertRow2, "=Data!B6+'data'!B1"],
    ["=Other!B5", insertRow2, "=Other!B5"],
    ["=A2+1", deleteRow2, "=#REF!+1"],
    ["=SUM(A1:A3)", deleteRow2, "=SUM(A1:A2)"],
    ["=SUM(A2:A2)", deleteRow2, "=SUM(#REF!)"],
    ["=SUM(B1:E1)", deleteColC, "=SUM(B1:D1)"],
    ["=C1&\"C1\"", deleteColC, '=#REF!&"C1"'],
    ["=LOG10(D1)", deleteColC, "=LOG10(C1)"],
  ] as const)("%s", (text, change, expected) => expect(adjustRefs(text, change, own)).toBe(expected));
});

test("renaming a sheet rewrites references to it, quoting where needed", () => {
  expect(renameSheetRefs("=Sheet1!A1+sheet1!B2+Other!A1", "Sheet1", "My Data")).toBe("='My Data'!A1+'My Data'!B2+Other!A1");
  expect(renameSheetRefs("='Q''s'!A1", "Q's", "Gelir")).toBe("=Gelir!A1");
});

test("F4 cycles the reference at the caret and leaves function names alone", () => {
  let text = "=SUM(B7:C9)";
  const seen: string[] = [];
  let caret = 6;
  for (let i = 0; i < 4; i++) {
    const next = toggleAbsolute(text, caret)!;
    text = next.text;
    caret = next.caret;
    seen.push(text);
  }
  expect(seen).toEqual(["=SUM($B$7:C9)", "=SUM(B$7:C9)", "=SUM($B7:C9)", "=SUM(B7:C9)"]);
  expect(toggleAbsolute("=LOG10(2)", 4)).toBeNull();
});

test("a 100,000-character formula is scanned in one pass", () => {
  const text = "=" + Array.from({ length: 20000 }, (_, i) => `A${i + 1}`).join("+");
  expect(scanRefs(text)).toHaveLength(20000);
  expect(formulaRanges("=SUM(A1:B2)+Sheet2!C3+D4")).toEqual([
    { startRow: 0, startCol: 0, endRow: 1, endCol: 1 },
    { startRow: 3, startCol: 3, endRow: 3, endCol: 3 },
  ]);
});
