// Layout of a slide chart in its 320 × 180 drawing box: bars, line points or pie slices.
import type { SlideChartData } from "../../model";

export const CHART_PALETTE = ["#38bdf8", "#2dd4bf", "#fb923c", "#a78bfa", "#f43f5e", "#facc15"] as const;

export interface ChartItem {
  label: string;
  value: number;
  color: string;
}

export interface Bar extends ChartItem {
  x: number;
  y: number;
  w: number;
  h: number;
}

export interface LinePoint extends ChartItem {
  x: number;
  y: number;
}

export interface PieSlice extends ChartItem {
  /** Path data, or null for a full disc, or "" for a slice without angle. */
  path: string | null;
}

/** Non-finite values count as 0 so that no drawing attribute becomes NaN. */
function series(chart: SlideChartData, prefix: string): ChartItem[] {
  const raw = chart.values.length === 0 ? [10, 20, 30] : chart.values;
  const labels = chart.labels.length === 0 ? raw.map((_, i) => `Q${i + 1}`) : chart.labels;
  return raw.map((v, i) => ({
    value: Number.isFinite(v) ? v : 0,
    label: labels[i] ?? `${prefix}${i + 1}`,
    color: CHART_PALETTE[i % CHART_PALETTE.length],
  }));
}

function peak(items: ChartItem[]): number {
  let m = 1;
  for (const it of items) m = Math.max(m, Math.abs(it.value));
  return Number.isFinite(m) ? m : Number.MAX_VALUE;
}

export function barLayout(chart: SlideChartData): Bar[] {
  const items = series(chart, "C");
  const m = peak(items);
  const a = 264 / Math.max(1, items.length);
  const b = Math.min(44, 0.62 * a);
  return items.map((it, i) => {
    const h = Math.max(4, (Math.max(0, it.value) / m) * 102);
    return { ...it, x: 28 + i * a + (a - b) / 2, y: 148 - h, w: b, h };
  });
}

export function lineLayout(chart: SlideChartData): LinePoint[] {
  const items = series(chart, "P");
  const m = peak(items);
  const s = items.length > 1 ? 256 / (items.length - 1) : 128;
  return items.map((it, i) => ({ ...it, x: 34 + i * s, y: 148 - (Math.max(0, it.value) / m) * 102 }));
}

const CX = 110;
const CY = 96;
const R = 64;

export function pieLayout(chart: SlideChartData): PieSlice[] {
  const items = series(chart, "S");
  let sum = 0;
  for (const it of items) sum += Math.max(0, it.value);
  // A sum past the largest double would make every fraction 0: scale the values down first.
  const scale = Number.isFinite(sum) ? 1 : 1 / items.length;
  let total = 0;
  for (const it of items) total += Math.max(0, it.value) * scale;
  if (total === 0) total = 1;
  let angle = -Math.PI / 2;
  return items.map((it) => {
    const f = (Math.max(0, it.value) * scale) / total;
    if (f >= 1) return { ...it, path: null };
    if (f <= 0) return { ...it, path: "" };
    const a0 = angle;
    const a1 = angle + f * 2 * Math.PI;
    angle = a1;
    const p = (a: number) => `${(CX + R * Math.cos(a)).toFixed(3)} ${(CY + R * Math.sin(a)).toFixed(3)}`;
    return { ...it, path: `M ${CX} ${CY} L ${p(a0)} A ${R} ${R} 0 ${f > 0.5 ? 1 : 0} 1 ${p(a1)} Z` };
  });
}

export const PIE_CENTER = { x: CX, y: CY, r: R };

/** Shortest decimal form of a value label. */
export function valueText(v: number): string {
  return String(v);
}
