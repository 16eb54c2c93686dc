// Summary figures of one column below its header rows, read from the values of the last
// recalculation; numbers count by their shown text for frequency and by their value for the measures.
import { uiNumber } from "../format/ui_number";
import type { Sheet } from "../../model";
import { cellDisplayText } from "../format/display";
import { trCollator } from "../tools/collate";

export interface ColumnStats {
  filled: number;
  empty: number;
  unique: number;
  numericCount: number;
  sum: number | null;
  mean: number | null;
  median: number | null;
  min: number | null;
  max: number | null;
  stdDev: number | null;
  topValues: { value: string; count: number }[];
}

export function columnStats(sheet: Sheet, col: number, headerRows: number): ColumnStats {
  let lastRow = headerRows - 1;
  let filled = 0;
  const counts = new Map<string, number>();
  const numbers: number[] = [];
  for (const e of sheet.cells) {
    if (e.row > lastRow) lastRow = e.row;
    if (e.col !== col || e.row < headerRows) continue;
    const text = cellDisplayText(e).trim();
    if (text === "") continue;
    filled++;
    counts.set(text, (counts.get(text) ?? 0) + 1);
    if (e.value.type === "number" && Number.isFinite(e.value.v)) numbers.push(e.value.v);
  }
  const considered = Math.max(filled, lastRow - headerRows + 1);
  const topValues = [...counts.entries()]
    .sort((a, b) => b[1] - a[1] || trCollator.compare(a[0], b[0]))
    .slice(0, 5)
    .map(([value, count]) => ({ value, count }));
  const base = { filled, empty: Math.max(0, considered - filled), unique: counts.size, topValues };
  if (numbers.length === 0) {
    return { ...base, numericCount: 0, sum: null, mean: null, median: null, min: null, max: null, stdDev: null };
  }
  numbers.sort((a, b) => a - b);
  const n = numbers.length;
  let sum = 0;
  for (const v of numbers) sum += v;
  const mean = sum / n;
  let squares = 0;
  for (const v of numbers) squares += (v - mean) ** 2;
  const median = n % 2 === 1 ? numbers[(n - 1) / 2] : (numbers[n / 2 - 1] + numbers[n / 2]) / 2;
  return { ...base, numericCount: n, sum, mean, median, min: numbers[0], max: numbers[n - 1], stdDev: Math.sqrt(squares / n) };
}

/** "—" for no number; grouped for the interface language, at most two decimals. */
export function formatStat(v: number | null, language: string): string {
  if (v === null || !Number.isFinite(v)) return "—";
  return uiNumber(v, language, 2);
}
