import { describe, expect, test } from "vitest";
import type { CellEntry, WriterDocument } from "../../model";
import { cellDisplayText } from "../../calc/format/display";
import { cell, code, h, link, p, pageBreak, quote, table, text, ul } from "../convert/convert_fixtures";
import { fillPlaceholders, listPlaceholders, mailMerge, MERGE_BLOCK_LIMIT, recordsFromSheet, recordsFromText } from "./fields";

const rec = (o: Record<string, string>) => new Map(Object.entries(o));
const plain = (records: Map<string, string>[]) => records.map((r) => Object.fromEntries(r));
const sixty = "x".repeat(60);

describe("placeholders", () => {
  const blocks = [
    h(1, text("{{ Name }} and {{Name}}")),
    p(text("{{"), text("Bold", { bold: true }), text("}}")),
    p(text(`{{${sixty}}} {{${sixty}y}} {{   }} {{a\nb}}`)),
    quote(ul([p(link("{{City}}", "https://{{City}}"))])),
    table({ cells: [cell([p(text("{{Cell}}"))])], isHeader: false }),
    code("let x = '{{Code}}';"),
  ];

  test("listed once each, in document order; split runs, 61 characters and blank names are not fields", () => {
    expect(listPlaceholders(blocks)).toEqual(["Name", sixty, "City", "Cell", "Code"]);
  });

  test("filled where a value is not empty, the whole field replaced; link addresses untouched", () => {
    const values = rec({ Name: "Ada", City: "İzmir", Cell: " c ", Code: "42", Bold: "B", [sixty]: "" });
    const out = fillPlaceholders(blocks, values);
    expect(out[0]).toEqual(h(1, text("Ada and Ada")));
    expect(out[1]).toBe(blocks[1]);
    expect(out[2]).toBe(blocks[2]);
    expect(out[3]).toEqual(quote(ul([p(link("İzmir", "https://{{City}}"))])));
    expect(out[4]).toEqual(table({ cells: [cell([p(text(" c "))])], isHeader: false }));
    expect(out[5]).toEqual(code("let x = '42';"));
  });
});

describe("recordsFromText", () => {
  test.each<[string, string, Record<string, string>[]]>([
    ["semicolons", "Name;City\r\nAtlas;Izmir", [{ Name: "Atlas", City: "Izmir" }]],
    ["a header and a line of spaces", "Name,City\n   \n", []],
    ["one line only", "Name,City", []],
    ["tabs win over commas; braces stripped from names", "{{Name}}\t{{ City }}\nA, B\tC", [{ Name: "A, B", City: "C" }]],
    ["quoted commas stay in one value", 'Name,Note\n"Doe, Jane","x"', [{ Name: "Doe, Jane", Note: "x" }]],
    ["a doubled quote inside quotes is one quote character", 'Firm,City\n"ACME ""Best""",Ank', [{ Firm: 'ACME "Best"', City: "Ank" }]],
    ["short lines give empty values; all-empty records dropped; lone CR splits", "A,B\rx\r,\n,y", [{ A: "x", B: "" }, { A: "", B: "y" }]],
    ["a later column of the same name wins; nameless columns ignored", "A,,A\n1,2,3", [{ A: "3" }]],
  ])("%s", (_name, input, expected) => {
    expect(plain(recordsFromText(input))).toEqual(expected);
  });
});

describe("recordsFromSheet", () => {
  const num = (row: number, col: number, v: number, formatCode: string | null = null): CellEntry => ({
    row,
    col,
    raw: String(v),
    formula: null,
    value: { type: "number", v },
    style: formatCode === null ? null : ({ formatCode } as CellEntry["style"]),
  });
  const txt = (row: number, col: number, v: string): CellEntry => ({ row, col, raw: v, formula: null, value: { type: "text", v }, style: null });

  test("row 0 names the columns in cell-list order; rows ascend; blank rows dropped; numbers show under their format", () => {
    const cells = [txt(0, 2, "{{Amount}}"), txt(0, 0, " Name "), txt(5, 0, "Bora"), num(5, 2, 1250.5, "#,##0.00"), txt(2, 0, "Ada"), txt(3, 1, "  "), txt(2, 1, "ignored")];
    expect(plain(recordsFromSheet({ cells }, cellDisplayText))).toEqual([
      { Amount: "", Name: "Ada" },
      { Amount: "1,250.50", Name: "Bora" },
    ]);
  });

  test("no header gives no records", () => {
    expect(recordsFromSheet({ cells: [txt(1, 0, "x")] }, cellDisplayText)).toEqual([]);
  });
});

describe("mailMerge", () => {
  const doc: WriterDocument = {
    metadata: { title: "", author: "A", subject: "", keywords: "", createdAt: "old", modifiedAt: "old", language: "tr" },
    pageSetup: { size: "a4", widthPt: 595.28, heightPt: 841.89, landscape: false, margins: { topPt: 72, bottomPt: 72, leftPt: 72, rightPt: 72 }, watermark: null, columns: 1 },
    header: { left: "{{Name}}", center: "", right: "", showPageNumber: false },
    footer: { left: "", center: "", right: "", showPageNumber: true },
    blocks: [p(text("Sayın {{Name}}")), p(text("{{Other}}"))],
    comments: [{ id: "c", author: "A", createdAt: "", quote: "", text: "t", resolved: false }],
    passthrough: [],
  };

  test("copies separated by page breaks, a merged title, new dates, no comments, header left unfilled", () => {
    const result = mailMerge(doc, [rec({ Name: "Ada" }), rec({ Name: "Bora" })], Date.UTC(2026, 0, 1));
    expect(result.ok).toBe(true);
    if (!result.ok) return;
    const out = result.document;
    expect(out.blocks).toEqual([p(text("Sayın Ada")), p(text("{{Other}}")), pageBreak, p(text("Sayın Bora")), p(text("{{Other}}"))]);
    expect(out.metadata).toMatchObject({ title: "Belge — Birleştirilmiş (2)", author: "A", createdAt: "2026-01-01T00:00:00.000Z", modifiedAt: "2026-01-01T00:00:00.000Z", language: "tr" });
    expect(out.comments).toEqual([]);
    expect(out.header).toBe(doc.header);
    expect(doc.blocks[0]).toEqual(p(text("Sayın {{Name}}")));
  });

  test("a result past the block limit is refused", () => {
    // One block per copy plus the page breaks between copies: 50,000 records make 99,999 blocks.
    const small = { ...doc, blocks: [p(text("{{Name}}"))] };
    const records = (n: number) => Array.from({ length: n }, () => rec({ Name: "x" }));
    expect(mailMerge(small, records(50_000)).ok).toBe(true);
    expect(mailMerge(small, records(50_001))).toEqual({ ok: false, limit: MERGE_BLOCK_LIMIT });
  });
});
