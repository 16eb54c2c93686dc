// Number and date series written from a start cell down a column or along a row.
import type { CellEntry, Sheet } from "../../model";
import { plainNumber } from "../format/display";
import { putEntries } from "../ops/commit";

export type SeriesKind = "linear" | "growth" | "dateDaily" | "dateMonthly";

export interface SeriesOptions {
  kind: SeriesKind;
  direction: "down" | "right";
  start: number;
  step: number;
  startDate: string;
  count: number;
}

const two = (n: number) => String(n).padStart(2, "0");

function isoDate(d: Date): string {
  return `${String(d.getUTCFullYear()).padStart(4, "0")}-${two(d.getUTCMonth() + 1)}-${two(d.getUTCDate())}`;
}

/** y, m (1-based), d of a "yyyy-m-d" text, or of today's local date. */
function startParts(text: string, today: Date): [number, number, number] {
  const m = /^(\d{4})-(\d{1,2})-(\d{1,2})$/.exec(text.trim());
  if (m) return [Number(m[1]), Number(m[2]), Number(m[3])];
  return [today.getFullYear(), today.getMonth() + 1, today.getDate()];
}

export function seriesValue(options: SeriesOptions, k: number, today: Date = new Date()): CellEntry["value"] & { raw: string } {
  if (options.kind === "linear" || options.kind === "growth") {
    const x = options.kind === "linear" ? options.start + k * options.step : options.start * Math.pow(options.step, k);
    const v = Number.isFinite(x) ? Math.round(x * 1e10) / 1e10 : 0;
    const n = Number.isFinite(v) ? v : x;
    return { type: "number", v: n, raw: plainNumber(n) };
  }
  const s = Math.trunc(options.step) || 1;
  const [y, m, d] = startParts(options.startDate, today);
  // The UTC calendar carries overflowing days and months into the next month and year.
  const date = new Date(0);
  if (options.kind === "dateDaily") date.setUTCFullYear(y, m - 1, d + k * s);
  else date.setUTCFullYear(y, m - 1 + k * s, d);
  const raw = Number.isNaN(date.getTime()) ? "" : isoDate(date);
  return { type: "text", v: raw, raw };
}

export function fillSeries(sheet: Sheet, row: number, col: number, options: SeriesOptions, today: Date = new Date()): { sheet: Sheet; filledCount: number } {
  const n = Math.min(500, Math.max(1, Math.round(Number.isFinite(options.count) ? options.count : 10)));
  const out: CellEntry[] = [];
  for (let k = 0; k < n; k++) {
    const { raw, ...value } = seriesValue(options, k, today);
    const r = options.direction === "down" ? row + k : row;
    const c = options.direction === "down" ? col : col + k;
    out.push({ row: r, col: c, raw, formula: null, value: value as CellEntry["value"], style: null });
  }
  return { sheet: putEntries(sheet, out), filledCount: n };
}
