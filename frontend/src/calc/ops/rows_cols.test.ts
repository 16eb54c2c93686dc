import { describe, expect, test } from "vitest";
import { restructure, duplicateLine } from "./rows_cols";
import { defaultCellStyle } from "./commit";
import type { MergedRange } from "../../model";
import { raws, sheet, workbook } from "../testing/build";

const merge = (startRow: number, startCol: number, endRow: number, endCol: number) => ({ startRow, startCol, endRow, endCol });

describe("rows and columns", () => {
  test("inserting a row moves cells, rewrites formulas of every sheet and keeps values", () => {
    const data = sheet("Data", { A1: "10", A2: "20", A3: "=SUM(A1:A2)" }, { merges: [merge(1, 0, 2, 1)], arrayFormulas: [merge(0, 3, 2, 3)], comments: { "1:0": "n" }, rowHeights: { "1": 40 }, hiddenRows: [2] });
    const other = sheet("Other", { B1: "=Data!A3*2", B2: "=A3" }, { definedNames: { here: "A3", there: "Data!$A$3" } });
    const w = { ...workbook({ ...data, definedNames: { mine: "$A$2" } }, other), definedNames: { total: "=Data!$A$3", here: "=A2" } };
    const out = restructure(w, 0, { axis: "row", at: 0, count: 1, kind: "insert" });
    expect(raws(out.sheets[0])).toEqual({ A2: "10", A3: "20", A4: "=SUM(A2:A3)" });
    expect(raws(out.sheets[1])).toEqual({ B1: "=Data!A4*2", B2: "=A3" });
    expect(out.definedNames).toEqual({ total: "=Data!$A$4", here: "=A3" });
    // A sheet's own names read an unqualified reference as on their own sheet.
    expect(out.sheets[0].definedNames).toEqual({ mine: "$A$3" });
    expect(out.sheets[1].definedNames).toEqual({ here: "A3", there: "Data!$A$4" });
    expect(out.sheets[0].merges).toEqual([merge(2, 0, 3, 1)]);
    expect(out.sheets[0].arrayFormulas).toEqual([merge(1, 3, 3, 3)]);
    expect(out.sheets[0].comments).toEqual({ "2:0": "n" });
    expect(out.sheets[0].rowHeights).toEqual({ "2": 40 });
    expect(out.sheets[0].hiddenRows).toEqual([3]);
    // The other sheet kept nothing of its own that moved, but its formula changed.
    expect(out.sheets[1]).not.toBe(other);
  });

  test("deleting a column: #REF! for deleted cells, ranges and merges shrink, lone merges go", () => {
    const s = sheet("S", { A1: "=C1+D1", B1: "=SUM(B2:D2)" }, { merges: [merge(0, 3, 2, 3), merge(0, 1, 0, 3), merge(0, 2, 3, 2)], colWidths: { "2": 60, "3": 70 } });
    const out = restructure(workbook(s), 0, { axis: "col", at: 2, count: 1, kind: "delete" }).sheets[0];
    expect(raws(out)).toEqual({ A1: "=#REF!+C1", B1: "=SUM(B2:C2)" });
    expect(out.merges).toEqual([merge(0, 2, 2, 2), merge(0, 1, 0, 2)]);
    expect(out.colWidths).toEqual({ "2": 70 });
  });

  test("filter ranges, outline groups, their closed marks, formatting runs, notes' authors and rows sized to their text follow inserted and deleted lines", () => {
    const s = sheet("S", { A1: "h" }, { autoFilter: merge(0, 0, 9, 2), rowOutline: { "3": 1, "4": 2 }, colOutline: { "1": 1 }, richText: { "4:1": "<r/>" }, commentAuthors: { "4:1": "<r/>" }, shownComments: { "4:1": true }, rowCollapsed: [5], colCollapsed: [2], rowHeights: { "3": 40, "5": 30 }, fittedRows: [3, 5] });
    const cases = [
      { change: { axis: "row", at: 2, count: 2, kind: "insert" }, filter: merge(0, 0, 11, 2), rows: { "5": 1, "6": 2 }, cols: { "1": 1 }, runs: { "6:1": "<r/>" }, marks: [[7], [2]], fitted: [5, 7] },
      { change: { axis: "row", at: 3, count: 1, kind: "delete" }, filter: merge(0, 0, 8, 2), rows: { "3": 2 }, cols: { "1": 1 }, runs: { "3:1": "<r/>" }, marks: [[4], [2]], fitted: [4] },
      { change: { axis: "col", at: 0, count: 1, kind: "insert" }, filter: merge(0, 1, 9, 3), rows: { "3": 1, "4": 2 }, cols: { "2": 1 }, runs: { "4:2": "<r/>" }, marks: [[5], [3]], fitted: [3, 5] },
      { change: { axis: "col", at: 1, count: 1, kind: "delete" }, filter: merge(0, 0, 9, 1), rows: { "3": 1, "4": 2 }, cols: {}, runs: {}, marks: [[5], [1]], fitted: [3, 5] },
      { change: { axis: "row", at: 0, count: 10, kind: "delete" }, filter: null, rows: {}, cols: { "1": 1 }, runs: {}, marks: [[], [2]], fitted: [] },
    ] as const;
    for (const c of cases) {
      const out = restructure(workbook(s), 0, c.change).sheets[0];
      expect([out.autoFilter, out.rowOutline, out.colOutline, out.richText, out.commentAuthors]).toEqual([c.filter, c.rows, c.cols, c.runs, c.runs]);
      expect(out.shownComments).toEqual(Object.fromEntries(Object.keys(c.runs).map((k) => [k, true])));
      expect([out.rowCollapsed, out.colCollapsed]).toEqual(c.marks);
      // A row sized to its text stays so wherever it moves.
      expect(out.fittedRows).toEqual(c.fitted);
    }
  });

  test("an entry in the last grid row moves past it on insert and stays in the sheet", () => {
    const out = restructure(workbook(sheet("S", { A2000: "x" })), 0, { axis: "row", at: 0, count: 1, kind: "insert" });
    expect(raws(out.sheets[0])).toEqual({ A2001: "x" });
  });

  test("inverted or zero-sized merges never throw", () => {
    const s = sheet("S", {}, { merges: [merge(5, 5, 1, 1), merge(2, 2, 2, 2)] });
    expect(() => restructure(workbook(s), 0, { axis: "row", at: 2, count: 1, kind: "delete" })).not.toThrow();
  });

  test("duplicating row 3 shifts the copy's references and copies its note", () => {
    const s = sheet("S", { B3: "=A3*2", C3: "=$A$1+A3", B4: "below" }, { comments: { "2:1": "note" } });
    const out = duplicateLine(workbook(s), 0, "row", 2).sheets[0];
    expect(raws(out)).toEqual({ B3: "=A3*2", C3: "=$A$1+A3", B4: "=A4*2", C4: "=$A$1+A4", B5: "below" });
    expect(out.comments).toEqual({ "2:1": "note", "3:1": "note" });
  });

  test("a copy of a row sized to its text is sized to its text; a row sized by hand stays fixed", () => {
    const s = sheet("S", { A3: "uzun", A6: "elle" }, { rowHeights: { "2": 40, "5": 40 }, fittedRows: [2] });
    const fitted = duplicateLine(workbook(s), 0, "row", 2).sheets[0];
    expect([fitted.rowHeights, fitted.fittedRows]).toEqual([{ "2": 40, "3": 40, "6": 40 }, [2, 3]]);
    const fixed = duplicateLine(workbook(s), 0, "row", 5).sheets[0];
    expect([fixed.rowHeights, fixed.fittedRows]).toEqual([{ "2": 40, "5": 40, "6": 40 }, [2]]);
  });
});

describe("what else is anchored to cells follows inserted and deleted lines", () => {
  const page = { landscape: false, paperSize: null, margins: null, scale: null, fitToPage: false, fitWidth: 1, fitHeight: 1 };
  const s = sheet("S", { A1: "h" }, {
    hyperlinks: { "4:1": "https://example.com", "0:0": "#S!A1" },
    hyperlinkTips: { "4:1": "Open the site" },
    sortState: { range: merge(1, 0, 6, 3), keys: [{ col: 2, descending: true }, { col: 1 }] },
    scaleRules: [{ range: merge(2, 1, 6, 1), kind: "colorScale", stops: [], color: null, iconSet: null, reverse: false, showValue: true }],
    conditionalRules: [
      { id: "c1", range: merge(2, 1, 6, 1), operator: "gt", threshold: "$F$5", threshold2: null, fillColor: "#FF0000", textColor: null },
      { id: "c2", range: merge(2, 1, 6, 1), operator: "contains", threshold: "B5", threshold2: null, fillColor: "#FF0000", textColor: null },
    ],
    dataValidations: [{ id: "v", range: merge(4, 1, 4, 1), options: [], check: { kind: "list", formula1: "$F$5:$F$9" } }],
    page: { ...page, printArea: "A1:C5", titleRows: "$2:$3", titleCols: "B:C", rowBreaks: [4], colBreaks: [2] },
    freezeRows: 3, freezeCols: 2, paneTopRow: 10, paneLeftCol: 4,
    colRuns: [{ startCol: 1, endCol: 300, width: 80 }],
    rowRuns: [{ startRow: 3, endRow: 4, style: { ...defaultCellStyle, bold: true } }],
  });
  const rule = (threshold: string, range: MergedRange) => [
    { id: "c1", range, operator: "gt", threshold, threshold2: null, fillColor: "#FF0000", textColor: null },
    // A text to look for is no reference.
    { id: "c2", range, operator: "contains", threshold: "B5", threshold2: null, fillColor: "#FF0000", textColor: null },
  ];
  const cases = [
    {
      change: { axis: "row", at: 1, count: 2, kind: "insert" },
      links: { "6:1": "https://example.com", "0:0": "#S!A1" }, tips: { "6:1": "Open the site" }, breaks: [[6], [2]], sort: { range: merge(3, 0, 8, 3), keys: [{ col: 2, descending: true }, { col: 1 }] }, band: merge(4, 1, 8, 1), cf: rule("$F$7", merge(4, 1, 8, 1)), list: "$F$7:$F$11",
      print: ["A1:C7", "$4:$5", "B:C"], panes: [5, 2, 12, 4], cols: [[1, 300]], rows: [[5, 6]],
    },
    {
      // Inserted right under the frozen rows: the frozen part stays as it was.
      change: { axis: "row", at: 3, count: 1, kind: "insert" },
      links: { "5:1": "https://example.com", "0:0": "#S!A1" }, tips: { "5:1": "Open the site" }, breaks: [[5], [2]], sort: { range: merge(1, 0, 7, 3), keys: [{ col: 2, descending: true }, { col: 1 }] }, band: merge(2, 1, 7, 1), cf: rule("$F$6", merge(2, 1, 7, 1)), list: "$F$6:$F$10",
      print: ["A1:C6", "$2:$3", "B:C"], panes: [3, 2, 11, 4], cols: [[1, 300]], rows: [[4, 5]],
    },
    {
      change: { axis: "row", at: 0, count: 5, kind: "delete" },
      links: {}, tips: {}, breaks: [[], [2]], sort: { range: merge(0, 0, 1, 3), keys: [{ col: 2, descending: true }, { col: 1 }] }, band: merge(0, 1, 1, 1), cf: rule("#REF!", merge(0, 1, 1, 1)), list: null,
      print: [null, null, "B:C"], panes: [0, 2, 5, 4], cols: [[1, 300]], rows: [],
    },
    {
      change: { axis: "col", at: 0, count: 1, kind: "insert" },
      links: { "4:2": "https://example.com", "0:1": "#S!A1" }, tips: { "4:2": "Open the site" }, breaks: [[4], [3]], sort: { range: merge(1, 1, 6, 4), keys: [{ col: 3, descending: true }, { col: 2 }] }, band: merge(2, 2, 6, 2), cf: rule("$G$5", merge(2, 2, 6, 2)), list: "$G$5:$G$9",
      print: ["B1:D5", "$2:$3", "C:D"], panes: [3, 3, 10, 5], cols: [[2, 301]], rows: [[3, 4]],
    },
    {
      // The scrolled part's first column deleted: it starts right past the frozen ones again.
      change: { axis: "col", at: 1, count: 4, kind: "delete" },
      links: { "0:0": "#S!A1" }, tips: {}, breaks: [[4], []], sort: null, band: null, cf: [], list: null,
      print: ["A1:A5", "$2:$3", null], panes: [3, 1, 10, null], cols: [[1, 296]], rows: [[3, 4]],
    },
  ] as const;
  test.each(cases)("$change.kind $change.count at $change.axis $change.at", (c) => {
    const out = restructure(workbook(s), 0, c.change).sheets[0];
    expect(out.hyperlinks).toEqual(c.links);
    expect(out.hyperlinkTips).toEqual(c.tips);
    expect(out.sortState).toEqual(c.sort);
    expect(out.scaleRules?.map((r) => r.range)).toEqual(c.band ? [c.band] : []);
    expect(out.conditionalRules).toEqual(c.cf);
    expect(out.dataValidations.map((v) => v.check?.formula1)).toEqual(c.list === null ? [] : [c.list]);
    expect([out.page?.printArea, out.page?.titleRows, out.page?.titleCols]).toEqual(c.print);
    expect([out.page?.rowBreaks, out.page?.colBreaks]).toEqual(c.breaks);
    expect([out.freezeRows, out.freezeCols, out.paneTopRow, out.paneLeftCol]).toEqual(c.panes);
    expect(out.colRuns?.map((r) => [r.startCol, r.endCol])).toEqual(c.cols);
    expect(out.rowRuns?.map((r) => [r.startRow, r.endRow])).toEqual(c.rows);
  });
});

describe("pictures anchored to cells follow inserted and deleted lines", () => {
  const at = (row: number, col: number, dy = 5) => ({ row, col, dx: 3, dy });
  const pictures = [
    { name: "one", anchor: "oneCell", from: at(4, 1), widthPx: 40, heightPx: 20 },
    { name: "two", anchor: "twoCell", from: at(2, 1), to: at(6, 2) },
    { name: "moved only", anchor: "twoCell", editAs: "oneCell", from: at(2, 1), to: at(6, 2) },
    { name: "fixed", anchor: "absolute", xPx: 10, yPx: 10 },
  ];
  const s = sheet("S", { A1: "h" }, { pictures });
  test.each([
    // Inside a two-cell picture's rows: it grows, the one only moved keeps its height.
    { change: { axis: "row", at: 3, count: 2, kind: "insert" }, corners: [[at(6, 1)], [at(2, 1), at(8, 2)], [at(2, 1), at(6, 2)]] },
    { change: { axis: "row", at: 0, count: 1, kind: "insert" }, corners: [[at(5, 1)], [at(3, 1), at(7, 2)], [at(3, 1), at(7, 2)]] },
    // The row under the near corner deleted: the corner goes to the line that took its place, at its top.
    { change: { axis: "row", at: 2, count: 1, kind: "delete" }, corners: [[at(3, 1)], [at(2, 1, 0), at(5, 2)], [at(2, 1, 0), at(6, 2)]] },
    { change: { axis: "col", at: 0, count: 2, kind: "insert" }, corners: [[at(4, 3)], [at(2, 3), at(6, 4)], [at(2, 3), at(6, 4)]] },
  ] as const)("$change.kind $change.count at $change.axis $change.at", ({ change, corners }) => {
    const out = restructure(workbook(s), 0, change).sheets[0].pictures ?? [];
    expect(out.slice(0, 3).map((p) => (p.to ? [p.from, p.to] : [p.from]))).toEqual(corners);
    expect(out[0]).toMatchObject({ widthPx: 40, heightPx: 20 });
    expect(out[3]).toEqual(pictures[3]);
  });
});

describe("kept shapes follow inserted and deleted lines as pictures do", () => {
  // Anchors as LibreOffice writes them into an xlsx drawing: a two-cell shape over B2:D6, one only
  // moved with its cells, a one-cell text box and one fixed to the sheet.
  const corner = (tag: string, col: number, colOff: number, row: number, rowOff: number) =>
    `<xdr:${tag}><xdr:col>${col}</xdr:col><xdr:colOff>${colOff}</xdr:colOff><xdr:row>${row}</xdr:row><xdr:rowOff>${rowOff}</xdr:rowOff></xdr:${tag}>`;
  const sp = '<xdr:sp><xdr:nvSpPr><xdr:cNvPr id="2" name="Dot"/><xdr:cNvSpPr/></xdr:nvSpPr></xdr:sp><xdr:clientData/>';
  const two = (edit: string, a: number[], b: number[]) =>
    `<xdr:twoCellAnchor${edit}>${corner("from", a[0], 72000, a[1], 36000)}${corner("to", b[0], 180000, b[1], 72000)}${sp}</xdr:twoCellAnchor>`;
  const one = (a: number[]) => `<xdr:oneCellAnchor>${corner("from", a[0], 72000, a[1], 36000)}<xdr:ext cx="9" cy="9"/>${sp}</xdr:oneCellAnchor>`;
  const fixed = `<xdr:absoluteAnchor><xdr:pos x="1" y="2"/><xdr:ext cx="9" cy="9"/>${sp}</xdr:absoluteAnchor>`;
  const drawn = [two(' editAs="twoCell"', [1, 1], [3, 5]), two(' editAs="oneCell"', [1, 1], [3, 5]), one([1, 4]), fixed, two(' editAs="absolute"', [1, 1], [3, 5])];
  // The same shapes as an ods holds them: in their cell, the far corner named by its address.
  const ellipse = (end: string) => `<draw:ellipse table:end-cell-address="'My ''Sheet'.${end}" table:end-x="0.5cm" table:end-y="0.2cm" draw:name="Dot" svg:width="1in" svg:height="1in" svg:x="0.2cm" svg:y="0.1cm"><text:p>Dot</text:p></draw:ellipse>`;
  const rect = '<draw:rect draw:name="Tag" svg:width="1in" svg:height="1in" svg:x="0.1cm" svg:y="0.1cm"/>';
  const odsShapes = [
    { xml: ellipse("D6"), styles: "", row: 1, col: 1 },
    { xml: rect, styles: "", row: 4, col: 1 },
    { xml: rect, styles: "" },
  ];
  const s = sheet("S", { A1: "h" }, { drawingShapes: drawn, odsShapes });
  const zeroed = (xml: string, ...attrs: string[]) => attrs.reduce((x, a) => x.replace(new RegExp(`${a}="[^"]*"`), `${a}="0cm"`), xml);
  test.each([
    // Inside the two-cell shape's rows: it grows; the one only moved keeps its height; the one-cell one moves.
    {
      change: { axis: "row", at: 3, count: 2, kind: "insert" },
      xlsx: [two(' editAs="twoCell"', [1, 1], [3, 7]), two(' editAs="oneCell"', [1, 1], [3, 5]), one([1, 6])],
      ods: [{ xml: ellipse("D8"), row: 1, col: 1 }, { xml: rect, row: 6, col: 1 }],
    },
    {
      change: { axis: "col", at: 0, count: 1, kind: "insert" },
      xlsx: [two(' editAs="twoCell"', [2, 1], [4, 5]), two(' editAs="oneCell"', [2, 1], [4, 5]), one([2, 4])],
      ods: [{ xml: ellipse("E6"), row: 1, col: 2 }, { xml: rect, row: 4, col: 2 }],
    },
    // The rows under the near corners deleted: the corners go to the row that took their place, at its top.
    {
      change: { axis: "row", at: 1, count: 1, kind: "delete" },
      xlsx: [
        two(' editAs="twoCell"', [1, 1], [3, 4]).replace("<xdr:rowOff>36000", "<xdr:rowOff>0"),
        // Moved, not sized: its near corner did not move, so its far one stays.
        two(' editAs="oneCell"', [1, 1], [3, 5]).replace("<xdr:rowOff>36000", "<xdr:rowOff>0"),
        one([1, 3]),
      ],
      ods: [{ xml: zeroed(ellipse("D5"), "svg:y"), row: 1, col: 1 }, { xml: rect, row: 3, col: 1 }],
    },
    // Deleted across the far corner: the shape shrinks to the line past the deleted ones.
    {
      change: { axis: "col", at: 2, count: 3, kind: "delete" },
      xlsx: [two(' editAs="twoCell"', [1, 1], [2, 5]).replace("<xdr:colOff>180000", "<xdr:colOff>0"), two(' editAs="oneCell"', [1, 1], [3, 5]), one([1, 4])],
      ods: [{ xml: zeroed(ellipse("C6"), "table:end-x"), row: 1, col: 1 }, { xml: rect, row: 4, col: 1 }],
    },
  ] as const)("$change.kind $change.count at $change.axis $change.at", ({ change, xlsx, ods }) => {
    const out = restructure(workbook(s), 0, change).sheets[0];
    expect(out.drawingShapes).toEqual([...xlsx, fixed, drawn[4]]);
    expect(out.odsShapes).toEqual([...ods.map((o) => ({ styles: "", ...o })), odsShapes[2]]);
  });
});

describe("a table of the file follows inserted and deleted lines", () => {
  // The table part as openpyxl writes it: its range, its filter's and two named columns.
  const part = (ref: string) =>
    '<table xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" id="1" name="Sales" displayName="Sales" ' +
    `ref="${ref}"><autoFilter ref="${ref}"/><tableColumns count="2"><tableColumn id="1" name="Item"/>` +
    '<tableColumn id="2" name="Total"/></tableColumns><tableStyleInfo name="TableStyleMedium9" showRowStripes="1"/></table>';
  const encoded = (xml: string) => btoa(xml);
  const book = () => ({
    ...workbook(sheet("S", { B2: "Item", C2: "Total" }, { tables: ["xl/tables/table1.xml"] }), sheet("T", {}, { tables: ["xl/tables/table2.xml"] })),
    passthrough: [
      { path: "xl/tables/table1.xml", contentBase64: encoded(part("B2:C6")) },
      { path: "xl/tables/table2.xml", contentBase64: encoded(part("B2:C6")) },
    ],
  });
  test.each([
    { change: { axis: "row", at: 3, count: 2, kind: "insert" }, ref: "B2:C8" },
    { change: { axis: "row", at: 0, count: 1, kind: "insert" }, ref: "B3:C7" },
    { change: { axis: "row", at: 6, count: 1, kind: "insert" }, ref: "B2:C6" },
    { change: { axis: "row", at: 4, count: 1, kind: "delete" }, ref: "B2:C5" },
    // Every line gone: the range stays, and the save leaves the table out.
    { change: { axis: "row", at: 0, count: 8, kind: "delete" }, ref: "B2:C6" },
    { change: { axis: "col", at: 0, count: 1, kind: "insert" }, ref: "C2:D6" },
  ] as const)("$change.kind $change.count at $change.axis $change.at", (c) => {
    const out = restructure(book(), 0, c.change);
    expect(atob(out.passthrough[0].contentBase64)).toBe(part(c.ref));
    // Another sheet's table stays where it is.
    expect(out.passthrough[1]).toEqual(book().passthrough[1]);
  });
  test("charts move with lines inserted or deleted before them and grow or shrink with those across them", () => {
    const row = 17.088;
    const col = 85.344;
    // Row 1 is 40 pixels high; the chart covers rows 4 to 19 from their edges.
    const top = (i: number) => row * i + (i > 1 ? 40 - row : 0);
    const chart = { id: "c1", title: "T", kind: "bar" as const, dataRange: "A1:B3", xPx: 2 * col + 5, yPx: top(4), widthPx: 3 * col, heightPx: top(20) - top(4) };
    const s = sheet("S", {}, { rowHeights: { "1": 40 }, charts: [chart] });
    const cases = [
      { change: { axis: "row", at: 0, count: 1, kind: "insert" }, y: top(4) + row, h: 16 * row },
      { change: { axis: "row", at: 4, count: 1, kind: "insert" }, y: top(4) + row, h: 16 * row },
      { change: { axis: "row", at: 10, count: 2, kind: "insert" }, y: top(4), h: 18 * row },
      { change: { axis: "row", at: 20, count: 3, kind: "insert" }, y: top(4), h: 16 * row },
      { change: { axis: "row", at: 1, count: 1, kind: "delete" }, y: top(4) - 40, h: 16 * row },
      { change: { axis: "row", at: 10, count: 3, kind: "delete" }, y: top(4), h: 13 * row },
      { change: { axis: "row", at: 2, count: 4, kind: "delete" }, y: top(2), h: 14 * row },
      { change: { axis: "row", at: 3, count: 30, kind: "delete" }, y: top(3), h: 0 },
      { change: { axis: "col", at: 0, count: 2, kind: "insert" }, x: 4 * col + 5, w: 3 * col },
      { change: { axis: "col", at: 3, count: 1, kind: "insert" }, x: 2 * col + 5, w: 4 * col },
      { change: { axis: "col", at: 2, count: 1, kind: "delete" }, x: 2 * col, w: 2 * col + 5 },
    ] as const;
    for (const c of cases) {
      const out = restructure(workbook(s), 0, c.change).sheets[0].charts[0];
      const want = "x" in c ? { xPx: c.x, widthPx: c.w, yPx: chart.yPx, heightPx: chart.heightPx } : { xPx: chart.xPx, widthPx: chart.widthPx, yPx: c.y, heightPx: c.h };
      for (const [k, v] of Object.entries(want)) expect(out[k as keyof typeof want], `${JSON.stringify(c.change)} ${k}`).toBeCloseTo(v, 6);
    }
  });

  test("a kept chart part's series read the moved cells, on the chart's sheet and from another sheet", () => {
    const part = (f: string[]) => `<c:chartSpace xmlns:c="c"><c:ser>${f.map((x) => `<c:f>${x}</c:f>`).join("")}</c:ser></c:chartSpace>`;
    const encode = (xml: string) => btoa(String.fromCharCode(...new TextEncoder().encode(xml)));
    const chart = (id: string) => ({ id, title: "T", kind: "bar" as const, dataRange: "A1:B3", xPx: 0, yPx: 0, widthPx: 10, heightPx: 10 });
    const data = sheet("R&D", {}, { charts: [chart("kept:xl/charts/chart1.xml")] });
    const other = sheet("Other", {}, { charts: [chart("kept:xl/charts/chart2.xml")] });
    const w = {
      ...workbook(data, other),
      passthrough: [
        { path: "xl/charts/chart1.xml", contentBase64: encode(part(["'R&amp;D'!$A$2:$A$5", "'R&amp;D'!$B$1", "Other!$B$2:$B$5"])) },
        { path: "xl/charts/chart2.xml", contentBase64: encode(part(["'R&amp;D'!$C$2:$C$5", "$B$2:$B$5"])) },
      ],
    };
    const out = restructure(w, 0, { axis: "row", at: 2, count: 2, kind: "insert" });
    const text = (path: string) => new TextDecoder().decode(Uint8Array.from(atob(out.passthrough.find((p) => p.path === path)!.contentBase64), (ch) => ch.charCodeAt(0)));
    expect(text("xl/charts/chart1.xml")).toBe(part(["'R&amp;D'!$A$2:$A$7", "'R&amp;D'!$B$1", "Other!$B$2:$B$5"]));
    expect(text("xl/charts/chart2.xml")).toBe(part(["'R&amp;D'!$C$2:$C$7", "$B$2:$B$5"]));
    expect(out.sheets[0].charts[0].dataRange).toBe("A1:B5");
  });
});
