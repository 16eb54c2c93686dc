// Row filters: the free-text filter and the per-column value lists. Failing rows are only veiled;
// no tool sees fewer rows because of them.
import type { CellEntry, FormulaLocale, Sheet } from "../../model";
import { cellDisplayText } from "../format/display";
import { figuresOf, indexOf } from "../ops/cell_index";
import { cellsKey } from "../ops/cell_list";
import type { CellRange } from "../ops/a1";
import { trCollator } from "./collate";
import { currentRegion } from "./data_range";

export const EMPTY_KEY = "__EMPTY__";

export type ColumnFilters = Readonly<Record<number, readonly string[]>>;

/** A cell's key in a column filter: the text it shows in `locale`, so the list reads as the grid. */
export function filterKey(entry: CellEntry | undefined, locale: FormulaLocale = "en"): string {
  const text = entry === undefined ? "" : cellDisplayText(entry, locale).trim();
  return text === "" ? EMPTY_KEY : text;
}

/**
 * Which rows fail: the free-text query judges the rows from `start` on, the column filters those
 * of `colFrom`..`colTo` (the rows under the filtered range's header); rows without entries alike.
 */
export interface RowVerdict {
  start: number;
  emptyFails: boolean;
  colFrom: number;
  colTo: number;
  emptyFailsColumns: boolean;
  failing: Set<number>;
  passing: Set<number>;
  active: boolean;
}

export function rowFails(v: RowVerdict, row: number): boolean {
  if (!v.active) return false;
  if (v.failing.has(row)) return true;
  if (v.passing.has(row)) return false;
  return (v.emptyFails && row >= v.start) || (v.emptyFailsColumns && row >= v.colFrom && row <= v.colTo);
}

/** The rows a column filter judges: those under the range's header, or under the sheet's. */
function filteredRows(sheet: Sheet, range: CellRange | null): { from: number; to: number } {
  if (range !== null) return { from: range.startRow + 1, to: range.endRow };
  return { from: Math.max(1, sheet.freezeRows ?? 0), to: Infinity };
}

const memo = new WeakMap<object, { freeze: number; query: string; filters: ColumnFilters; range: CellRange | null; locale: FormulaLocale; verdict: RowVerdict }>();

/** Worked out once per (cells, frozen rows, query, filters, range, locale); the grid asks it row by row. */
export function rowVerdict(sheet: Sheet, query: string, filters: ColumnFilters, range: CellRange | null = null, locale: FormulaLocale = "en"): RowVerdict {
  const freeze = sheet.freezeRows ?? 0;
  const hit = memo.get(cellsKey(sheet));
  if (hit && hit.freeze === freeze && hit.query === query && hit.filters === filters && hit.range === range && hit.locale === locale) return hit.verdict;
  const q = query.trim().toLowerCase();
  const cols = Object.entries(filters).map(([c, list]) => ({ col: Number(c), allowed: new Set(list) }));
  const start = Math.max(1, freeze);
  const { from: colFrom, to: colTo } = filteredRows(sheet, range);
  const active = q !== "" || cols.length > 0;
  const failing = new Set<number>();
  const passing = new Set<number>();
  const emptyFails = q !== "";
  const emptyFailsColumns = cols.some((f) => !f.allowed.has(EMPTY_KEY));
  if (active) {
    for (const [row, cells] of indexOf(sheet)) {
      const byQuery = q !== "" && row >= start;
      const byColumns = cols.length > 0 && row >= colFrom && row <= colTo;
      if (!byQuery && !byColumns) continue;
      let fails = false;
      if (byQuery) {
        fails = true;
        for (const e of cells.values()) {
          if (e.raw.toLowerCase().includes(q) || cellDisplayText(e, locale).toLowerCase().includes(q)) {
            fails = false;
            break;
          }
        }
      }
      if (!fails && byColumns) for (const f of cols) if (!f.allowed.has(filterKey(cells.get(f.col), locale))) fails = true;
      (fails ? failing : passing).add(row);
    }
  }
  const verdict = { start, emptyFails, colFrom, colTo, emptyFailsColumns, failing, passing, active };
  memo.set(cellsKey(sheet), { freeze, query, filters, range, locale, verdict });
  return verdict;
}

/**
 * The range a column filter works on: the selection when it spans more than one cell, else the
 * block around the active cell (as sorting takes it), so that a totals row after a blank row
 * stays out of it.
 */
export function filterRange(sheet: Sheet, selection: CellRange): CellRange {
  const one = selection.startRow === selection.endRow && selection.startCol === selection.endCol;
  return one ? currentRegion(sheet, selection.startRow, selection.startCol) : { ...selection };
}

/**
 * Distinct keys of a column below the header (of the range, else of the sheet) with their counts:
 * numbers in numeric order, then texts in Turkish order.
 */
export function columnFilterValues(sheet: Sheet, col: number, range: CellRange | null = null, locale: FormulaLocale = "en"): { value: string; count: number }[] {
  const rows = filteredRows(sheet, range);
  const h = rows.from;
  const last = Math.max(Math.min(figuresOf(sheet).maxRow, rows.to), h - 1);
  const counts = new Map<string, number>();
  // Keys shown by numbers sort by the number, before the texts: 2 before 10.
  const numbers = new Map<string, number>();
  const index = indexOf(sheet);
  let withEntry = 0;
  for (const [row, cells] of index) {
    if (row < h || row > last) continue;
    const e = cells.get(col);
    if (e === undefined) continue;
    withEntry++;
    const key = filterKey(e, locale);
    counts.set(key, (counts.get(key) ?? 0) + 1);
    if (e.value.type === "number" && !numbers.has(key)) numbers.set(key, e.value.v);
  }
  const blanks = last - h + 1 - withEntry;
  if (blanks > 0) counts.set(EMPTY_KEY, (counts.get(EMPTY_KEY) ?? 0) + blanks);
  return [...counts]
    .map(([value, count]) => ({ value, count }))
    .sort((a, b) => {
      const x = numbers.get(a.value);
      const y = numbers.get(b.value);
      if (x !== undefined && y !== undefined) return x - y || trCollator.compare(a.value, b.value);
      if (x !== undefined || y !== undefined) return x !== undefined ? -1 : 1;
      return trCollator.compare(a.value, b.value);
    });
}
