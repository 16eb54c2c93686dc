import { describe, expect, test } from "vitest";
import type { CellEntry, FormulaLocale } from "../../model";
import { literalCellValue, readLiteral } from "./literal";
import { editText, rawInSyntax, workbookInSyntax } from "./literal_syntax";
import { sheet, workbook } from "../testing/build";

const typed = (raw: string, locale: FormulaLocale): CellEntry => ({ row: 0, col: 0, raw, formula: null, value: readLiteral(raw, locale).value, style: null });

describe("rawInSyntax: a typed cell keeps its value when the syntax switches", () => {
  test.each([
    ["en", "1,234.5", "tr", "1234,5"],
    ["en", "3/15/2025", "tr", "15.03.2025"],
    ["en", "12.5%", "tr", "12,5%"],
    ["en", "0.07", "tr", "0,07"],
    ["en", "-1e-7", "tr", "-1e-7"],
    ["en", "$1,234.50", "tr", "1234,5"],
    ["en", "2025-01-15", "tr", "2025-01-15"],
    ["en", "TRUE", "tr", "DOĞRU"],
    ["en", "1,5", "tr", "'1,5"],
    ["en", "abc", "tr", "abc"],
    ["en", "'42", "tr", "'42"],
    ["tr", "1.234,5", "en", "1234.5"],
    ["tr", "15.03.2025", "en", "3/15/2025"],
    ["tr", "3,5", "en", "3.5"],
    ["tr", "%15", "en", "15%"],
    ["tr", "₺4,25", "en", "4.25"],
    ["tr", "1.234", "en", "1234"],
    ["tr", "1.5.3", "en", "1.5.3"],
    ["tr", "YANLIŞ", "en", "FALSE"],
  ] as const)("%s %j → %s %j", (from, raw, to, expected) => {
    const entry = typed(raw, from);
    const written = rawInSyntax(entry, from, to);
    expect(written).toBe(expected);
    // The next recalculation in the new syntax reads the value the cell held.
    expect(literalCellValue(written, entry.value, to)).toEqual(entry.value);
  });

  test("formulas keep their raw text; a workbook already in the syntax is the same object", () => {
    const formula: CellEntry = { row: 0, col: 1, raw: "=TOPLA(A1;A2)", formula: "=SUM(A1,A2)", value: { type: "number", v: 3 }, style: null };
    expect(rawInSyntax(formula, "tr", "en")).toBe("=TOPLA(A1;A2)");
    const book = workbook({ ...sheet("S"), cells: [typed("1,5", "en"), formula] });
    expect(workbookInSyntax(book, "en")).toBe(book);
    const shown = workbookInSyntax(book, "tr");
    expect(shown.formulaLocale).toBe("tr");
    expect(shown.sheets[0].cells.map((c) => c.raw)).toEqual(["'1,5", "=TOPLA(A1;A2)"]);
    expect(book.sheets[0].cells[0].raw).toBe("1,5");
  });
});

describe("editText: the formula bar and the editor offer a file's number in the syntax's decimal sign", () => {
  const stored = (raw: string, v: number): CellEntry => ({ row: 0, col: 0, raw, formula: null, value: { type: "number", v }, style: null });
  test.each<[CellEntry, FormulaLocale, string]>([
    [stored("1.234", 1.234), "tr", "1,234"],
    [stored("1234.5", 1234.5), "tr", "1234,5"],
    [stored("-0.07", -0.07), "tr", "-0,07"],
    [stored("40575", 40575), "tr", "40575"],
    [stored("1.234", 1.234), "en", "1.234"],
    // Typed in the syntax already, or kept as its typed shape.
    [typed("1,5", "tr"), "tr", "1,5"],
    [typed("15.03.2025", "tr"), "tr", "15.03.2025"],
    [typed("12,5%", "tr"), "tr", "12,5%"],
    [{ ...stored("=A1", 2.5), formula: "=A1" }, "tr", "=A1"],
    [{ row: 0, col: 0, raw: "1.5", formula: null, value: { type: "text", v: "1.5" }, style: null }, "tr", "1.5"],
  ])("%j in %s", (entry, locale, text) => {
    expect(editText(entry, locale)).toBe(text);
    // Committed unchanged, the text reads back to the number the cell holds.
    if (entry.value.type === "number" && entry.formula === null) expect(readLiteral(text, locale).value).toEqual(entry.value);
  });
});
