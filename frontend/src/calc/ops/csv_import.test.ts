import { describe, expect, test } from "vitest";
import { entryAt } from "./cell_index";
import { csvToSheet, splitCsvLine } from "./csv_import";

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
});
