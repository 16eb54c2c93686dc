import { describe, expect, test } from "vitest";
import { sheet, workbook } from "../testing/build";
import {
  areaPolygon,
  barGeometry,
  barWidth,
  chartNumber,
  chartPoints,
  chartScale,
  chartSeries,
  clip,
  lineGeometry,
  pieSlices,
  plottedColumn,
  resolveCssVars,
  svgFileName,
  xmlSafe,
} from "./chart";
import { chartPresentation, chartTabTitle, slideChartData } from "./chart_slides";

const points = (cells: Record<string, string>, choice: "auto" | number = "auto") => {
  const s = sheet("S", cells);
  return chartPoints(s.cells, plottedColumn(chartSeries(s.cells), choice));
};

describe("series and points", () => {
  test.each([
    ["numbers only in column A", { A1: "Name", A2: "5", A3: "7" }],
    ["numbers only in row 1", { A1: "x", B1: "10", C1: "20" }],
    ["zero and negative values", { A2: "a", B2: "0", A3: "b", B3: "-4" }],
  ])("%s: nothing to plot", (_, cells) => {
    expect(points(cells)).toEqual([]);
  });

  test("total rows are left out whatever their case and language", () => {
    const got = points({ A1: "Region", B1: "Sales", A2: "North", B2: "10", A3: "Genel Toplam", B3: "30", A4: "toplam", B4: "3", A5: "Grand Total", B5: "9", A6: "South", B6: "20" });
    expect(got).toEqual([
      { label: "North", value: 10 },
      { label: "South", value: 20 },
    ]);
  });

  test("a number in column A does not label its row; rows keep sheet order; ten at most", () => {
    const cells: Record<string, string> = { B1: "V" };
    for (let r = 15; r >= 2; r--) cells[`B${r}`] = String(r);
    cells.A3 = "42";
    const got = points(cells);
    expect(got).toHaveLength(10);
    expect(got[0]).toEqual({ label: "Row 2", value: 2 });
    expect(got[1]).toEqual({ label: "Row 3", value: 3 });
    expect(got[9].value).toBe(11);
    expect(chartScale(got)).toEqual({ max: 11, total: 65 });
  });

  test("series are the numeric columns after A, labelled by row 1 or their letters; a choice plots its column", () => {
    const s = sheet("S", { A1: "Item", B1: "Qty", D1: "7", A2: "pen", B2: "3", C2: "x", D2: "9" });
    expect(chartSeries(s.cells)).toEqual([
      { col: 1, label: "Qty" },
      { col: 3, label: "D" },
    ]);
    expect(chartPoints(s.cells, 3)).toEqual([{ label: "pen", value: 9 }]);
    expect(plottedColumn([], "auto")).toBe(1);
  });

  test("scale and total are at least 1", () => {
    expect(chartScale([{ label: "a", value: 0.25 }])).toEqual({ max: 1, total: 1 });
  });
});

describe("geometry", () => {
  const two = [
    { label: "a", value: 50 },
    { label: "b", value: 100 },
  ];

  test("bars stand on y = 120 with a minimum height of 8", () => {
    expect(barGeometry([...two, { label: "c", value: 1 }], 100)).toEqual([
      { x: 24, y: 72, h: 48 },
      { x: 108, y: 24, h: 96 },
      { x: 192, y: 112, h: 8 },
    ]);
    expect([barWidth(2), barWidth(10)]).toEqual([460, 880]);
  });

  test("line points and the area below them", () => {
    const line = lineGeometry(two, 100);
    expect(line).toEqual([
      { x: 48, y: 70 },
      { x: 136, y: 24 },
    ]);
    expect(areaPolygon(line)).toBe("48,120 48,70 136,24 136,120");
  });

  test("pie slices run clockwise from the top; a slice over half the circle takes the large arc", () => {
    const slices = pieSlices(
      [
        { label: "a", value: 1 },
        { label: "b", value: 3 },
      ],
      4,
    );
    expect(slices.map((s) => s.d)).toEqual(["M 0 0 L 0 -1 A 1 1 0 0 1 1 0 Z", "M 0 0 L 1 0 A 1 1 0 1 1 0 -1 Z"]);
    expect(slices.map((s) => [s.color, s.percent])).toEqual([
      ["#0e6785", 25],
      ["#0d8a78", 75],
    ]);
  });

  test("one point fills the disc; the ninth slice takes the first colour again", () => {
    expect(pieSlices([{ label: "a", value: 5 }], 5)).toEqual([{ d: null, color: "#0e6785", percent: 100 }]);
    const nine = pieSlices(Array.from({ length: 9 }, (_, i) => ({ label: String(i), value: 1 })), 9);
    expect(nine[8].color).toBe(nine[0].color);
  });

  test("printed numbers are whole and grouped the Turkish way; clipped labels keep whole characters", () => {
    expect([chartNumber(1234.5), chartNumber(999.4), chartNumber(1234567)]).toEqual(["1.235", "999", "1.234.567"]);
    expect(clip("ab😀cd", 3)).toBe("ab😀");
  });
});

describe("SVG file", () => {
  test.each([
    ["Budget", "bar", "Budget-bar.svg"],
    ["", "pie", "chart-pie.svg"],
    ["../etc/pass\\wd", "line", "..etcpasswd-line.svg"],
    ["Q1\u0000\n\u007f", "area", "Q1-area.svg"],
    ["/\\", "bar", "chart-bar.svg"],
  ] as const)("download name of sheet %j", (name, kind, expected) => {
    expect(svgFileName(name, kind)).toBe(expected);
  });

  test("theme references resolve to their values, else their fallbacks", () => {
    const theme: Record<string, string> = { "--vm-calc": " #0d8a78", "--vm-fg": "rgb(1, 2, 3)" };
    const lookup = (n: string) => theme[n] ?? "";
    expect(resolveCssVars("fill: var(--vm-calc);", lookup)).toBe("fill: #0d8a78;");
    expect(resolveCssVars("var(--none, var(--vm-fg)) var(--none, rgba(0, 0, 0, 0.5))", lookup)).toBe("rgb(1, 2, 3) rgba(0, 0, 0, 0.5)");
    expect(resolveCssVars("stroke: var(--none)", lookup)).toBe("stroke: ");
  });

  test("characters XML cannot carry are dropped, all others kept", () => {
    expect(xmlSafe("a\u0001b\u000bc\td\ne<&\"é😀\ud800")).toBe("abc\td\ne<&\"é😀");
  });
});

describe("send to slides", () => {
  const sales = sheet("Q1", { A1: "Item", B1: "Amount", A2: "Pens", B2: "12", A3: "Ink", B3: "3.5" }, { charts: [{ id: "c", title: "Sales", kind: "bar", dataRange: "A1:B3", xPx: 0, yPx: 0, widthPx: 1, heightPx: 1 }] });
  const pts = chartPoints(sales.cells, 1);

  test("an area chart goes as a line; the title falls back to the sheet's name, then the default", () => {
    expect(slideChartData("area", sales, pts, "Live")).toEqual({ kind: "line", title: "Sales", labels: ["Pens", "Ink"], values: [12, 3.5] });
    expect(slideChartData("pie", { ...sales, charts: [] }, pts, "Live").title).toBe("Q1");
    expect(slideChartData("bar", { ...sales, name: "", charts: [] }, pts, "Live").title).toBe("Live");
  });

  test("an untitled workbook: the tab is named after the sheet and the footer is null", () => {
    const chart = slideChartData("bar", sales, pts, "Live");
    const w = workbook(sales);
    expect(chartTabTitle(w, sales, chart)).toBe("Q1 — Sales");
    const deck = chartPresentation(w, sales, chart, new Date(Date.UTC(2026, 0, 2, 3, 4, 5)));
    expect(deck.footerText).toBeNull();
    expect(deck.metadata).toMatchObject({ title: "Q1 — Sales", createdAt: "2026-01-02T03:04:05.000Z", modifiedAt: "2026-01-02T03:04:05.000Z" });
    const slide = deck.slides[0];
    expect(slide).toMatchObject({ id: "slide-chart-1767323045000", title: "Sales", layout: "content", notes: "Q1: Pens (12), Ink (3.5)", transition: "fade", hidden: false });
    expect(slide.elements.map((e) => [e.id, e.kind, e.xPt, e.yPt, e.widthPt, e.heightPt, e.zIndex, e.text])).toEqual([
      ["el-title-1767323045000", "textBox", 56, 34, 848, 56, 1, "Sales"],
      ["el-chart-1767323045000", "chart", 80, 112, 800, 368, 2, null],
    ]);
    expect(slide.elements[1].chart).toBe(chart);
    expect(slide.elements.map((e) => e.style)).toEqual([
      { fill: null, stroke: null, strokeWidthPt: 0, opacity: 1, textColor: "#f1f5f9", fontFamily: null, fontSizePt: 30, bold: true, italic: false, align: "left", cornerRadiusPt: 0 },
      { fill: "#122640", stroke: "#38bdf8", strokeWidthPt: 1, opacity: 1, textColor: "#f1f5f9", fontFamily: null, fontSizePt: 13, bold: false, italic: false, align: "left", cornerRadiusPt: 12 },
    ]);
  });

  test("a titled workbook names the tab and the footer after itself", () => {
    const w = { ...workbook(sales), metadata: { ...workbook(sales).metadata, title: "Plan", author: "Ada" } };
    const deck = chartPresentation(w, sales, slideChartData("bar", sales, pts, "Live"));
    expect([deck.metadata.title, deck.metadata.author, deck.footerText]).toEqual(["Plan — Sales", "Ada", "Plan"]);
  });
});
