import { describe, expect, test } from "vitest";
import { entryAt } from "./cell_index";
import { csvToSheet, splitCsvLine } from "./csv_import";
import { literalCellValue } from "./literal";

describe("CSV import", () => {
  test("delimiter from the first line, comma decimals, frozen header", () => {
    const { sheet } = csvToSheet("Name;Amount\r\nKira;12,5\r\n\r\nFatura;-3\n", "Sales.2024.csv");
    expect(sheet.name).toBe("Sales.2024");
    expect(sheet.freezeRows).toBe(1);
    expect(entryAt(sheet.cells, 1, 1)?.value).toEqual({ type: "number", v: 12.5 });
    expect(entryAt(sheet.cells, 2, 1)?.value).toEqual({ type: "number", v: -3 });
    expect(entryAt(sheet.cells, 0, 0)?.style?.bold).toBe(true);
  });

  test.each([
    ['"a ""quoted"" word",b', ",", ['a "quoted" word', "b"]],
    ['"x,y" , z', ",", ["x,y", "z"]],
    ["a\tb\t", "\t", ["a", "b", ""]],
  ])("splits %j", (line, delimiter, fields) => expect(splitCsvLine(line, delimiter)).toEqual(fields));

  test("formulas, huge numbers and a header-only file", () => {
    const { sheet } = csvToSheet(`a,b\n=1+2,${"9".repeat(400)}`, ".csv");
    expect(sheet.name).toBe("CSV");
    expect(entryAt(sheet.cells, 1, 0)?.formula).toBe("=1+2");
    expect(entryAt(sheet.cells, 1, 1)?.value.type).toBe("text");
    expect(csvToSheet("Only,Header", "h.csv").sheet.freezeRows).toBe(0);
  });

  // Each field reads as the engine reads its cell in the workbook's syntax, so no value changes at
  // the first recalculation (dates turned into bare serials there, "1,5" into a text).
  test.each([
    ["comma file, en workbook", "Date,Amount,Share\n2026-01-31,\"1,000\",50%\n", "en"],
    ["comma file, tr workbook", "Date,Amount,Share\n2026-01-31,\"1,000\",50%\n", "tr"],
    ["semicolon file, en workbook", "Date;Amount;Share\n31.01.2026;1.000,5;12,5%\n", "en"],
    ["semicolon file, tr workbook", "Date;Amount;Share\n31.01.2026;1.000,5;12,5%\n", "tr"],
  ] as const)("%s", (_, text, locale) => {
    const { sheet } = csvToSheet(text, "t.csv", 0, locale);
    const [date, amount, share] = [0, 1, 2].map((c) => entryAt(sheet.cells, 1, c)!);
    expect(date.value).toEqual({ type: "number", v: 46053 });
    expect(date.style?.formatCode).toMatch(/yyyy/);
    expect(amount.value).toEqual({ type: "number", v: text.includes(";") ? 1000.5 : 1000 });
    expect(share.value).toEqual({ type: "number", v: text.includes(";") ? 0.125 : 0.5 });
    for (const e of sheet.cells) if (e.row > 0) expect(literalCellValue(e.raw, e.value, locale)).toEqual(e.value);
    expect(entryAt(sheet.cells, 0, 0)?.value).toEqual({ type: "text", v: "Date" });
  });
});
