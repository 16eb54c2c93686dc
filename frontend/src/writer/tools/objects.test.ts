import { describe, expect, test } from "vitest";
import { cell, code, h, image, link, p, table, text, ul, br } from "../convert/convert_fixtures";
import { collectObjects, isSuspectLink } from "./objects";
import { parseSheetNumber, tableToWorkbook } from "./table_to_workbook";
import { parseSumNumber } from "./table_sum";

describe("objects", () => {
  test.each([
    ["https://", true],
    ["http://", true],
    ["", true],
    ["  ", true],
    ["ftp://files.example", true],
    ["HTTPS://Example.com", false],
    ["http://x", false],
    ["https:// x", true],
  ])("%j suspect: %s", (href, suspect) => {
    expect(isSuspectLink(href)).toBe(suspect);
  });

  test("only top-level links, tables and images are listed", () => {
    const blocks = [
      p(text("see "), link("site", " https://a.tr "), link("", "https://")),
      ul([p(link("nested", "https://b.tr"))]),
      table({ isHeader: true, cells: [cell([p(text("Başlık hücresi uzun bir metin ile kırk karakteri aşar"))]), cell([])] }, { isHeader: false, cells: [cell([p(text("x"))])] }),
      table({ isHeader: false, cells: [cell([code("c")])] }),
      image({ alt: "logo", widthPt: 140.6 }),
      image({ alt: "", widthPt: null }),
      h(2, link("baş", "mailto:x@y.tr")),
    ];
    const { links, tables, images } = collectObjects(blocks);
    expect(links).toEqual([
      { id: "link-0-1-https://a.tr", blockIndex: 0, text: "site", href: "https://a.tr", suspect: false },
      { id: "link-0-2-https://", blockIndex: 0, text: "https://", href: "https://", suspect: true },
      { id: "link-6-0-mailto:x@y.tr", blockIndex: 6, text: "baş", href: "mailto:x@y.tr", suspect: true },
    ]);
    expect(tables).toEqual([
      { id: "table-2", blockIndex: 2, rows: 2, columns: 2, preview: "Başlık hücresi uzun bir metin ile kırk k" },
      { id: "table-3", blockIndex: 3, rows: 1, columns: 1, preview: "" },
    ]);
    expect(images.map((i) => [i.label, i.width])).toEqual([
      ["logo", 141],
      ["Image #2", 0],
    ]);
  });
});

describe("the two number readers", () => {
  test.each([
    ["1.234,5", 1234.5, null],
    ["1,234", 1.234, null],
    ["1,234,567", 1234567, null],
    ["12,5%", 0.125, "0.0%"],
    ["50 %", 0.5, "0.0%"],
    ["₺1.250", 1250, "₺#,##0.00"],
    ["$-5", -5, "$#,##0.00"],
    ["€ 3,5", 3.5, "€#,##0.00"],
    ["-$5", null, null],
    ["£5", null, null],
    ["5₺", null, null],
    ["$5%", null, null],
    ["abc", null, null],
    ["", null, null],
  ])("sheet: %j", (input, value, format) => {
    const got = parseSheetNumber(input);
    if (value === null) expect(got).toBeNull();
    else expect(got).toEqual({ value, formatCode: format });
  });

  test.each([
    ["12%", null],
    ["£5", 5],
    ["5₺", 5],
  ])("the sum reads differently: %j", (input, value) => {
    expect(parseSumNumber(input)?.value ?? null).toBe(value);
  });
});

describe("tableToWorkbook", () => {
  const now = new Date(Date.UTC(2026, 4, 6, 7, 8, 9));

  test("header style, numbers with formats, widths, freeze and the workbook frame", () => {
    const block = table(
      { isHeader: false, cells: [cell([p(text("Ürün"))]), cell([p(text("2024"))]), cell([p(text("x".repeat(50)))])] },
      { isHeader: false, cells: [cell([p(text("Kalem"), br, text("mavi"))]), cell([p(text("1.234,5"))]), cell([p(text("12,5%"))])] },
      { isHeader: true, cells: [cell([code(" kod ")]), cell([])] },
    );
    if (block.type !== "table") throw new Error("no table");
    const wb = tableToWorkbook(block, "", "en", now);
    expect(wb.metadata).toEqual({ title: "Tablo (Calc)", author: "Velmora", subject: "", keywords: "", createdAt: "2026-05-06T07:08:09.000Z", modifiedAt: "2026-05-06T07:08:09.000Z", language: "en" });
    expect(wb.formulaLocale).toBe("en");
    const sheet = wb.sheets[0];
    expect(sheet).toMatchObject({ id: `sheet-tbl-${now.getTime()}`, name: "Table Data", freezeRows: 1, freezeCols: 0 });
    const at = (r: number, c: number) => sheet.cells.find((e) => e.row === r && e.col === c);
    expect(at(0, 1)).toMatchObject({ raw: "2024", value: { type: "text", v: "2024" }, style: { bold: true, fillColor: "#0e6785", textColor: "#ffffff", hAlign: "left" } });
    expect(at(1, 0)).toMatchObject({ raw: "Kalem mavi", value: { type: "text", v: "Kalem mavi" }, style: { hAlign: "left", bold: false } });
    expect(at(1, 1)).toMatchObject({ raw: "1234.5", value: { type: "number", v: 1234.5 }, style: { hAlign: "right", formatCode: null } });
    expect(at(1, 2)).toMatchObject({ raw: "0.125", value: { type: "number", v: 0.125 }, style: { formatCode: "0.0%" } });
    expect(at(2, 0)).toMatchObject({ raw: "kod", style: { bold: true } });
    expect(at(2, 1)).toBeUndefined();
    expect(sheet.colWidths).toEqual({ "0": 108, "1": 92, "2": 280 });
  });

  test("a one-row table freezes nothing; the Turkish sheet name", () => {
    const block = table({ isHeader: false, cells: [cell([p(text("a"))])] });
    if (block.type !== "table") throw new Error("no table");
    const wb = tableToWorkbook(block, "Rapor", "tr", now);
    expect(wb.sheets[0]).toMatchObject({ name: "Tablo Verisi", freezeRows: 0 });
    expect(wb.metadata.title).toBe("Rapor (Calc)");
  });

  test("spans are not carried: cells after a wide cell shift left", () => {
    const block = table(
      { isHeader: true, cells: [cell([p(text("a"))], { colspan: 2 }), cell([p(text("b"))])] },
      { isHeader: false, cells: [cell([p(text("1"))]), cell([p(text("2"))]), cell([p(text("3"))])] },
    );
    if (block.type !== "table") throw new Error("no table");
    const cells = tableToWorkbook(block, "t", "en", now).sheets[0].cells;
    expect(cells.filter((c) => c.row === 0).map((c) => [c.col, c.raw])).toEqual([
      [0, "a"],
      [1, "b"],
    ]);
    expect(tableToWorkbook(block, "t", "en", now).sheets[0].merges).toEqual([]);
  });
});
