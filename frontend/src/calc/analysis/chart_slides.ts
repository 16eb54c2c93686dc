// A chart of the panel as a one-slide presentation of its own: a title box and a chart element on the
// "Deep Sea Glass" deck. The deck copies the points, so later edits of the sheet never reach it.
import type { Presentation, Sheet, SlideChartData, SlideElement, Workbook } from "../../model";
import { deepSeaTheme } from "../../model/slides";
import type { ChartPoint, PanelKind } from "./chart";
import { sheetChartTitle } from "./chart";

/** What the panel hands on: an area chart goes as a line, the title falls back to the sheet's name. */
export function slideChartData(kind: PanelKind, sheet: Sheet, points: readonly ChartPoint[], defaultTitle: string): SlideChartData {
  return {
    kind: kind === "area" ? "line" : kind,
    title: sheetChartTitle(sheet) ?? (sheet.name !== "" ? sheet.name : defaultTitle),
    labels: points.map((p) => p.label),
    values: points.map((p) => p.value),
  };
}

export function chartTabTitle(workbook: Workbook, sheet: Sheet, chart: SlideChartData): string {
  return `${workbook.metadata.title !== "" ? workbook.metadata.title : sheet.name} — ${chart.title}`;
}

const style = (over: Partial<SlideElement["style"]>): SlideElement["style"] => ({
  fill: null,
  stroke: null,
  strokeWidthPt: 0,
  opacity: 1,
  textColor: "#f1f5f9",
  fontFamily: null,
  fontSizePt: 13,
  bold: false,
  italic: false,
  align: "left",
  cornerRadiusPt: 0,
  ...over,
});

export function chartPresentation(workbook: Workbook, sheet: Sheet, chart: SlideChartData, now = new Date()): Presentation {
  const ms = String(now.getTime());
  const iso = now.toISOString();
  const title = chartTabTitle(workbook, sheet, chart);
  const notes = `${sheet.name}: ${chart.labels.map((label, i) => `${label} (${chart.values[i] ?? 0})`).join(", ")}`;
  const element = (id: string, kind: SlideElement["kind"]): Omit<SlideElement, "xPt" | "yPt" | "widthPt" | "heightPt" | "zIndex" | "text" | "chart" | "style"> => ({
    id,
    kind,
    rotationDeg: 0,
    shape: null,
    imageDataUrl: null,
    table: null,
  });
  return {
    metadata: { ...workbook.metadata, title, createdAt: iso, modifiedAt: iso },
    aspect: "widescreen16x9",
    widthPt: 960,
    heightPt: 540,
    theme: deepSeaTheme(),
    showSlideNumbers: true,
    footerText: workbook.metadata.title !== "" ? workbook.metadata.title : null,
    slides: [
      {
        id: `slide-chart-${ms}`,
        title: chart.title,
        layout: "content",
        background: "linear-gradient(135deg, #0b192c, #0e6785)",
        elements: [
          {
            ...element(`el-title-${ms}`, "textBox"),
            xPt: 56,
            yPt: 34,
            widthPt: 848,
            heightPt: 56,
            zIndex: 1,
            text: chart.title,
            chart: null,
            style: style({ fontSizePt: 30, bold: true }),
          },
          {
            ...element(`el-chart-${ms}`, "chart"),
            xPt: 80,
            yPt: 112,
            widthPt: 800,
            heightPt: 368,
            zIndex: 2,
            text: null,
            chart,
            style: style({ fill: "#122640", stroke: "#38bdf8", strokeWidthPt: 1, cornerRadiusPt: 12 }),
          },
        ],
        notes,
        transition: "fade",
        hidden: false,
      },
    ],
    passthrough: [],
  };
}
