import { describe, expect, test } from "vitest";
import type { CellValue } from "../../model";
import { adjustDecimals } from "./codes";
import { cellDisplayText, countDecimals, formatCellValue } from "./display";
import { toggleMerge } from "./merge";
import { formatAsTable } from "./table";
import { sheet } from "../testing/build";
import { caseTable } from "../testing/case_tables";
import { entryAt } from "../ops/cell_index";

const num = (v: number): CellValue => ({ type: "number", v });

describe("formatCellValue", () => {
  test.each<[CellValue, string | null, string]>([
    [num(3), null, "3"],
    [num(2.5), null, "2.5"],
    [num(0.1 + 0.2), null, "0.3"],
    [num(1234567.891), null, "1234567.891"],
    [num(-2.5), "General", "-2.5"],
    [num(1 / 3), "", "0.333333333"],
    [num(1e-7), null, "1E-07"],
    [num(1e21), null, "1E+21"],
    [num(-0), null, "0"],
    [{ type: "text", v: "abc" }, "#,##0.00", "abc"],
    [{ type: "bool", v: true }, "#,##0.00", "TRUE"],
    [{ type: "bool", v: false }, null, "FALSE"],
    [{ type: "empty" }, "0.0%", ""],
    [{ type: "error", code: "div0" }, "0.0%", "#DIV/0!"],
    [{ type: "error", code: "parse" }, null, "#ERROR!"],
    [{ type: "error", code: "null" }, null, "#NULL!"],
    [{ type: "error", code: "getting_data" }, "0.0%", "#GETTING_DATA"],
    [{ type: "error", code: "bogus" as never }, null, "#ERROR!"],
    [num(12345), "0.00E+00", "1.23E+04"],
    [num(0.000123), "0.00E+00", "1.23E-04"],
    [num(12345), "0E+00", "1E+04"],
    [num(0.5), "hh:mm:ss", "12:00:00"],
    [num(0.25), "HH:MM", "06:00"],
    [num(0.5), "hh:mm", "12:00"],
    [num(0.999999), "hh:mm", "00:00"],
    [num(-0.25), "hh:mm", "18:00"],
    [num(1), "0.0%", "100.0%"],
    [num(0.126), "0%", "13%"],
    [num(0.1234), "0.0%", "12.3%"],
    [num(1234.5), "₺#,##0.00", "₺1.234,50"],
    [num(-5), "₺#,##0.00", "-₺5,00"],
    [num(1234.5), "₺#,##0", "₺1.235"],
    [num(1234.5), "$#,##0.00", "$1,234.50"],
    [num(1234.5), "€#,##0.00", "€1.234,50"],
    [num(1234.5), "#,##0.00", "1,234.50"],
    [num(1234.5), "0.00", "1234.50"],
    // Dates and times as other programs write their codes.
    [num(45000), "yyyy-mm-dd", "2023-03-15"],
    [num(45292), "dd.mm.yyyy", "01.01.2024"],
    [num(45292.75), "d/m/yy h:mm", "1/1/24 18:00"],
    [num(45351), "mmm d, yyyy", "Feb 29, 2024"],
    [num(45292), "dddd, mmmm dd", "Monday, January 01"],
    [num(45292), "[$-41F]d mmmm yyyy dddd", "1 Ocak 2024 Pazartesi"],
    [num(0.75), "h:mm AM/PM", "6:00 PM"],
    // Days before March 1900 as the date functions count them (DATE(1900,1,1) is 2).
    [num(0.999999), "yyyy-mm-dd hh:mm:ss", "1899-12-31 00:00:00"],
    [num(0), "yyyy-mm-dd", "1899-12-30"],
    [num(2), "dddd d mmmm yyyy", "Monday 1 January 1900"],
    [num(16), "dd.mm.yyyy", "15.01.1900"],
    [num(60), "yyyy-mm-dd", "1900-02-28"],
    [num(61), "ddd d mmm", "Thu 1 Mar"],
    [num(45292), 'yyyy "yılı" mm\\m', "2024 yılı 01m"],
    [num(-1), "yyyy-mm-dd", "-1"],
    [num(3e6), "yyyy-mm-dd", "3000000"],
    [num(1234.5), '#,##0.00 "days"', "1,234.50 days"],
  ])("%j under %j → %s", (value, code, text) => {
    expect(formatCellValue(value, code)).toBe(text);
  });

  test("a missing entry shows nothing; an entry shows under its style's code", () => {
    expect(cellDisplayText(null)).toBe("");
    const s = sheet("S", { A1: "1234.5" });
    const e = { ...s.cells[0], style: { ...s.cells[0].style!, ...{ formatCode: "#,##0.00" } } } as never;
    expect(cellDisplayText(e)).toBe("1,234.50");
  });
});

describe("decimals", () => {
  test.each<[string | null, 1 | -1, string]>([
    [null, 1, "#,##0.000"],
    ["General", -1, "#,##0.0"],
    ["#,##0", -1, "#,##0"],
    ["0.000000%", 1, "0.000000%"],
    ["0.0%", -1, "0%"],
    ["₺#,##0.00", 1, "₺#,##0.000"],
    ["$#,##0.00", -1, "$#,##0.0"],
    ["€#,##0", 1, "€#,##0.0"],
    ["0.00E+00", 1, "#,##0.000"],
    ["hh:mm", 1, "#,##0.0"],
  ])("%s %i → %s", (code, delta, out) => {
    expect(adjustDecimals(code, delta)).toBe(out);
  });

  test.each([["#,##0.00", 2], ["0", 0], ["0.0#%", 2], ["x.##y.000", 2]])("countDecimals(%s) = %i", (code, n) => {
    expect(countDecimals(code as string)).toBe(n);
  });
});

describe("merge and table", () => {
  const rect = { startRow: 1, startCol: 1, endRow: 2, endCol: 3 };
  test("merging twice restores the list; one cell does nothing; overlaps append", () => {
    const before = [{ startRow: 0, startCol: 0, endRow: 1, endCol: 1 }];
    const once = toggleMerge(before, rect);
    expect(once).toHaveLength(2);
    expect(toggleMerge(once, rect)).toEqual(before);
    expect(toggleMerge(before, { startRow: 4, startCol: 4, endRow: 4, endCol: 4 })).toEqual(before);
  });

  test("table bands, header and freezing", () => {
    const s = sheet("S", { C3: "h", C4: "a", C5: "b", C6: "c" });
    const white = { ...s, cells: s.cells.map((e) => (e.raw === "a" ? { ...e, style: { ...(e.style ?? {}), textColor: "#ffffff" } as never } : e)) };
    const out = formatAsTable(white, { startRow: 2, startCol: 2, endRow: 5, endCol: 3 }, "emerald");
    const style = (a: number, c: number) => entryAt(out.cells, a, c)?.style;
    expect(style(2, 2)).toMatchObject({ bold: true, fillColor: "#0d8a78", textColor: "#ffffff", borderAll: true });
    expect(style(3, 2)).toMatchObject({ fillColor: "#ffffff", textColor: "#0f172a" });
    expect(style(4, 2)).toMatchObject({ fillColor: "#ecfdf5", bold: false });
    expect(style(5, 3)).toMatchObject({ fillColor: "#ffffff" });
    expect(entryAt(out.cells, 5, 3)).toMatchObject({ raw: "", value: { type: "empty" } });
    expect(out.freezeRows ?? 0).toBe(0);
    const top = formatAsTable(s, { startRow: 0, startCol: 0, endRow: 0, endCol: 0 }, "slate");
    expect(top.freezeRows).toBe(0);
    expect(entryAt(top.cells, 2, 2)?.style?.fillColor).toBe("#334155");
    const fromRow1 = formatAsTable(s, { startRow: 0, startCol: 0, endRow: 1, endCol: 1 }, "slate");
    expect(fromRow1.freezeRows).toBe(1);
  });
});

describe("the grid shows numbers in the locale's decimal and group signs", () => {
  // What LibreOffice shows in a Turkish locale; a money sign of the code keeps its own signs.
  // (Files and TEXT() keep the code's point: the shared number format cases.)
  test.each(caseTable<{ value: number; code: string | null; en: string; tr: string }>("numbers_on_screen.json"))("$value under $code", (row) => {
    const e = { row: 0, col: 0, raw: String(row.value), formula: null, value: num(row.value), style: row.code === null ? null : { formatCode: row.code } } as never;
    expect([cellDisplayText(e, "en"), cellDisplayText(e, "tr")]).toEqual([row.en, row.tr]);
  });
});
