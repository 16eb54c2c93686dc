// The live chart of a sheet read as a simple table: labels in column A, numbers in the other
// columns, headers in row 0. Series, points and the geometry of each chart kind.
import type { CellEntry, ChartKind, Sheet } from "../../model";
import { columnLabel } from "../ops/a1";
import { everyCell, type CellSource } from "../ops/cell_list";

export type PanelKind = Exclude<ChartKind, "scatter">;
export const PANEL_KINDS: readonly PanelKind[] = ["bar", "line", "area", "pie"];

export interface ChartSeries {
  col: number;
  label: string;
}

export interface ChartPoint {
  label: string;
  value: number;
}

export const chartPalette = ["#0e6785", "#0d8a78", "#38bdf8", "#f59e0b", "#fb7185", "#8b5cf6", "#10b981", "#ec4899"];

export const MAX_POINTS = 10;

const textOf = (e: CellEntry | undefined) => (e?.value.type === "text" && e.value.v !== "" ? e.value.v : null);

/** Every column above 0 with a number below the header row, in column order. */
export function chartSeries(cells: CellSource): ChartSeries[] {
  const numeric = new Set<number>();
  const heads = new Map<number, CellEntry>();
  everyCell(cells, (e) => {
    if (e.col === 0) return true;
    if (e.row === 0) heads.set(e.col, e);
    else if (e.value.type === "number") numeric.add(e.col);
    return true;
  });
  return [...numeric].sort((a, b) => a - b).map((col) => ({ col, label: textOf(heads.get(col)) ?? columnLabel(col) }));
}

/** The plotted column: the chosen one, else the first series, else column B. */
export function plottedColumn(series: readonly ChartSeries[], choice: "auto" | number): number {
  if (choice !== "auto") return choice;
  return series[0]?.col ?? 1;
}

const isTotal = (label: string) => {
  const upper = label.toUpperCase();
  return upper.includes("TOPLAM") || upper.includes("TOTAL");
};

/** The first positive, non-total rows below the header, in row order. */
export function chartPoints(cells: CellSource, col: number): ChartPoint[] {
  const rows = new Map<number, { label: string | null; value: number }>();
  everyCell(cells, (e) => {
    if (e.row === 0) return true;
    let r = rows.get(e.row);
    if (r === undefined) rows.set(e.row, (r = { label: null, value: 0 }));
    if (e.col === 0) r.label = textOf(e);
    else if (e.col === col && e.value.type === "number") r.value = e.value.v;
    return true;
  });
  const points: ChartPoint[] = [];
  for (const row of [...rows.keys()].sort((a, b) => a - b)) {
    const r = rows.get(row)!;
    const label = r.label ?? `Row ${row + 1}`;
    if (!(r.value > 0) || isTotal(label)) continue;
    points.push({ label, value: r.value });
    if (points.length === MAX_POINTS) break;
  }
  return points;
}

export function chartScale(points: readonly ChartPoint[]): { max: number; total: number } {
  let max = 1;
  let total = 0;
  for (const p of points) {
    max = Math.max(max, p.value);
    total += p.value;
  }
  return { max, total: Math.max(1, total) };
}

const wholeTr = new Intl.NumberFormat("tr-TR", { maximumFractionDigits: 0 });

/** A value as printed on the chart: whole, grouped the Turkish way. */
export const chartNumber = (v: number) => wholeTr.format(Math.round(v));

/** The first n characters of a label, never splitting a character in two. */
export const clip = (label: string, n: number) => Array.from(label).slice(0, n).join("");

export interface BarGeometry {
  x: number;
  y: number;
  h: number;
}

export const barWidth = (n: number) => Math.max(460, 88 * n);

export function barGeometry(points: readonly ChartPoint[], max: number): BarGeometry[] {
  return points.map((p, i) => {
    const h = Math.max(8, (p.value / max) * 96);
    return { x: 24 + 84 * i, y: 120 - h, h };
  });
}

export const lineWidth = (n: number) => Math.max(460, 90 * n);

export function lineGeometry(points: readonly ChartPoint[], max: number): { x: number; y: number }[] {
  return points.map((p, i) => ({ x: 48 + 88 * i, y: 116 - Math.max(8, (p.value / max) * 92) }));
}

/** The area under a line: from the baseline at the first point to the baseline at the last. */
export function areaPolygon(line: readonly { x: number; y: number }[]): string {
  const last = 48 + 88 * (line.length - 1);
  return [`48,120`, ...line.map((p) => `${p.x},${p.y}`), `${last},120`].join(" ");
}

export interface PieSlice {
  /** SVG path on the unit circle; null for a single point, which fills the whole disc. */
  d: string | null;
  color: string;
  percent: number;
}

const round6 = (v: number) => Math.round(v * 1e6) / 1e6;

/** Slices clockwise from the top, each its share of the total. */
export function pieSlices(points: readonly ChartPoint[], total: number): PieSlice[] {
  let angle = -Math.PI / 2;
  return points.map((p, i) => {
    const share = p.value / total;
    const color = chartPalette[i % chartPalette.length];
    const percent = Math.round(share * 100);
    if (points.length === 1) return { d: null, color, percent };
    const end = angle + share * 2 * Math.PI;
    const [sx, sy, ex, ey] = [Math.cos(angle), Math.sin(angle), Math.cos(end), Math.sin(end)].map(round6);
    angle = end;
    return { d: `M 0 0 L ${sx} ${sy} A 1 1 0 ${share > 0.5 ? 1 : 0} 1 ${ex} ${ey} Z`, color, percent };
  });
}

/** The download name: the sheet's name without path separators or control characters, the kind. */
export function svgFileName(sheetName: string, kind: PanelKind): string {
  // eslint-disable-next-line no-control-regex
  const kept = sheetName.replace(/[/\\\u0000-\u001f\u007f-\u009f]/g, "").trim();
  return `${kept === "" ? "chart" : kept}-${kind}.svg`;
}

/**
 * Replaces every `var(--name, fallback)` by the property's value from `lookup`, else its fallback
 * (itself resolved), else nothing.
 */
export function resolveCssVars(value: string, lookup: (name: string) => string): string {
  let out = "";
  let i = 0;
  for (;;) {
    const at = value.indexOf("var(", i);
    if (at < 0) return out + value.slice(i);
    out += value.slice(i, at);
    let depth = 1;
    let j = at + 4;
    for (; j < value.length && depth > 0; j++) {
      if (value[j] === "(") depth++;
      else if (value[j] === ")") depth--;
    }
    const inner = value.slice(at + 4, depth === 0 ? j - 1 : j);
    const comma = inner.indexOf(",");
    const name = (comma < 0 ? inner : inner.slice(0, comma)).trim();
    const found = lookup(name).trim();
    out += found !== "" ? found : comma < 0 ? "" : resolveCssVars(inner.slice(comma + 1).trim(), lookup);
    i = j;
  }
}

// Characters XML 1.0 does not allow anywhere, and halves of a broken surrogate pair.
// eslint-disable-next-line no-control-regex
const NOT_XML = /[\u0000-\u0008\u000b\u000c\u000e-\u001f\ufffe\uffff]|[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/g;

/** Text safe to stand in an XML document: characters XML cannot carry are dropped. */
export const xmlSafe = (text: string) => text.replace(NOT_XML, "");

export function sheetChartTitle(sheet: Sheet): string | null {
  const title = sheet.charts?.[0]?.title;
  return title ? title : null;
}
