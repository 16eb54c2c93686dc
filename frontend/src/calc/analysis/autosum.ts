// AutoSum, quick aggregates and the total row: live formulas over the numbers of the active sheet.
// The tools compute no values; the recalculation after the commit fills them.
import type { CellEntry, CellStyle, FormulaLocale, Sheet } from "../../model";
import { a1Text } from "../ops/a1";
import { entryAt, figuresOf } from "../ops/cell_index";
import { putEntries } from "../ops/commit";
import { fnName, toolStyle, type FunctionWord } from "./styles";

const isNumber = (e: CellEntry | undefined) => e !== undefined && e.value.type === "number";

/** Rows above this one are headers: the frozen rows, else row 0 alone. */
export function firstDataRow(sheet: Sheet): number {
  const f = sheet.freezeRows ?? 0;
  return f > 0 ? f : 1;
}

/** A formula entry as the tools write it: raw and formula alike, the value left to the recalculation. */
export function formulaEntry(row: number, col: number, text: string, style: CellStyle | null): CellEntry {
  return { row, col, raw: text, formula: text, value: { type: "empty" }, style };
}

export function textEntry(row: number, col: number, text: string, style: CellStyle | null): CellEntry {
  return { row, col, raw: text, formula: null, value: { type: "text", v: text }, style };
}

/** SUM over the numbers straight above the cell, else straight left of it, else an empty SUM. */
export function autoSumFormula(sheet: Sheet, row: number, col: number, locale: FormulaLocale | string): string {
  const sum = fnName("sum", locale);
  let top = row;
  while (top - 1 >= 0 && isNumber(entryAt(sheet.cells, top - 1, col))) top--;
  if (top < row) return `=${sum}(${a1Text(top, col)}:${a1Text(row - 1, col)})`;
  let left = col;
  while (left - 1 >= 0 && isNumber(entryAt(sheet.cells, row, left - 1))) left--;
  if (left < col) return `=${sum}(${a1Text(row, left)}:${a1Text(row, col - 1)})`;
  return `=${sum}()`;
}

export type QuickAgg = "sum" | "average" | "count" | "max" | "min";

/** The AutoSum formula with its function swapped for the chosen one. */
export function quickAggregate(sheet: Sheet, row: number, col: number, agg: QuickAgg, locale: FormulaLocale | string): string {
  const base = autoSumFormula(sheet, row, col, locale);
  return `=${fnName(agg as FunctionWord, locale)}${base.slice(base.indexOf("("))}`;
}

/** Per column, the format code of its first formatted cell at or below the first data row. */
function columnFormats(sheet: Sheet, from: number): Map<number, string> {
  const out = new Map<number, string>();
  for (const e of sheet.cells) {
    const code = e.style?.formatCode ?? null;
    if (e.row >= from && code !== null && !out.has(e.col)) out.set(e.col, code);
  }
  return out;
}

/** Rows at or below the first data row whose cell in `col` holds a number, ascending. */
export function numericRows(sheet: Sheet, col: number): number[] {
  const from = firstDataRow(sheet);
  const rows: number[] = [];
  for (const e of sheet.cells) if (e.col === col && e.row >= from && e.value.type === "number") rows.push(e.row);
  return rows.sort((a, b) => a - b);
}

const HEAD = { bold: true, textColor: "#0f2238", fillColor: "#e0f2fe" } as const;

export interface TotalRowResult {
  sheet: Sheet;
  row: number;
  /** Formulas written. */
  count: number;
}

/** One SUM per numeric column under the used area; null when there is no numeric column. */
export function appendTotalRow(sheet: Sheet, locale: FormulaLocale | string, label: string): TotalRowResult | null {
  const f = figuresOf(sheet.cells);
  if (f.maxRow < 0) return null;
  const from = firstDataRow(sheet);
  const numeric = new Set<number>();
  for (const e of sheet.cells) if (e.row >= from && e.value.type === "number") numeric.add(e.col);
  if (numeric.size === 0) return null;
  const cols = [...numeric].sort((a, b) => a - b);
  const row = f.maxRow + 1;
  const formats = columnFormats(sheet, from);
  const sum = fnName("sum", locale);
  const entries: CellEntry[] = [];
  if (!numeric.has(f.minCol)) entries.push(textEntry(row, f.minCol, label, toolStyle({ ...HEAD, hAlign: "left" })));
  for (const c of cols) {
    const style = toolStyle({ ...HEAD, hAlign: "right", formatCode: formats.get(c) ?? null });
    entries.push(formulaEntry(row, c, `=${sum}(${a1Text(from, c)}:${a1Text(f.maxRow, c)})`, style));
  }
  return { sheet: putEntries(sheet, entries), row, count: cols.length };
}
