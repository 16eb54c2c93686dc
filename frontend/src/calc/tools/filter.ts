// Row filters: the free-text filter and the per-column value lists. Failing rows are only veiled;
// no tool sees fewer rows because of them.
import type { CellEntry, Sheet } from "../../model";
import { cellDisplayText } from "../format/display";
import { figuresOf, indexOf } from "../ops/cell_index";
import { cellsKey } from "../ops/cell_list";
import { trCollator } from "./collate";

export const EMPTY_KEY = "__EMPTY__";

export type ColumnFilters = Readonly<Record<number, readonly string[]>>;

export function filterKey(entry: CellEntry | undefined): string {
  const text = entry === undefined ? "" : cellDisplayText(entry).trim();
  return text === "" ? EMPTY_KEY : text;
}

/** Which rows fail: rows above `start` never; rows without entries all alike. */
export interface RowVerdict {
  start: number;
  emptyFails: boolean;
  failing: Set<number>;
  passing: Set<number>;
  active: boolean;
}

export function rowFails(v: RowVerdict, row: number): boolean {
  if (!v.active || row < v.start) return false;
  if (v.failing.has(row)) return true;
  if (v.passing.has(row)) return false;
  return v.emptyFails;
}

const memo = new WeakMap<object, { freeze: number; query: string; filters: ColumnFilters; verdict: RowVerdict }>();

/** Worked out once per (cells, frozen rows, query, filters); the grid asks it row by row. */
export function rowVerdict(sheet: Sheet, query: string, filters: ColumnFilters): RowVerdict {
  const freeze = sheet.freezeRows ?? 0;
  const hit = memo.get(cellsKey(sheet));
  if (hit && hit.freeze === freeze && hit.query === query && hit.filters === filters) return hit.verdict;
  const q = query.trim().toLowerCase();
  const cols = Object.entries(filters).map(([c, list]) => ({ col: Number(c), allowed: new Set(list) }));
  const start = Math.max(1, freeze);
  const active = q !== "" || cols.length > 0;
  const failing = new Set<number>();
  const passing = new Set<number>();
  const emptyFails = q !== "" || cols.some((f) => !f.allowed.has(EMPTY_KEY));
  if (active) {
    for (const [row, cells] of indexOf(sheet)) {
      if (row < start) continue;
      let fails = false;
      if (q !== "") {
        fails = true;
        for (const e of cells.values()) {
          if (e.raw.toLowerCase().includes(q) || cellDisplayText(e).toLowerCase().includes(q)) {
            fails = false;
            break;
          }
        }
      }
      if (!fails) for (const f of cols) if (!f.allowed.has(filterKey(cells.get(f.col)))) fails = true;
      (fails ? failing : passing).add(row);
    }
  }
  const verdict = { start, emptyFails, failing, passing, active };
  memo.set(cellsKey(sheet), { freeze, query, filters, verdict });
  return verdict;
}

/** Distinct keys of a column below the header with their counts: numbers in numeric order, then texts in Turkish order. */
export function columnFilterValues(sheet: Sheet, col: number): { value: string; count: number }[] {
  const h = Math.max(1, sheet.freezeRows ?? 0);
  const last = Math.max(figuresOf(sheet).maxRow, h - 1);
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
    const key = filterKey(e);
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
