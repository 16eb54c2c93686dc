// Sorting rows by one or two columns. The order is total: empty keys, then numbers in numeric
// order, then texts in Turkish collation, so the result never depends on the input order. A moved
// row's formulas move like a copy: relative references follow the row, absolute ones stay.
import type { CellEntry, Sheet } from "../../model";
import { cellDisplayText } from "../format/display";
import { adoptIndex, indexOf, type RowIndex } from "../ops/cell_index";
import { movedEntry } from "../ops/refs";
import { trCollator, trNumericCollator } from "./collate";

export type SortKey = { kind: 0 } | { kind: 1; n: number } | { kind: 2; s: string };

const EMPTY: SortKey = { kind: 0 };

export function compareKeys(a: SortKey, b: SortKey, collator: Intl.Collator): number {
  if (a.kind !== b.kind) return a.kind - b.kind;
  if (a.kind === 1) return a.n - (b as { n: number }).n;
  if (a.kind === 2) return collator.compare(a.s, (b as { s: string }).s);
  return 0;
}

function textKey(s: string): SortKey {
  return s === "" ? EMPTY : { kind: 2, s };
}

/** The one-key sort reads the stored value: numbers and texts; anything else is empty. */
export function valueKey(e: CellEntry | undefined): SortKey {
  if (e === undefined) return EMPTY;
  if (e.value.type === "number") return { kind: 1, n: e.value.v };
  if (e.value.type === "text") return textKey(e.value.v);
  return EMPTY;
}

/** The custom sort reads numbers, else what the cell shows. */
export function shownKey(e: CellEntry | undefined): SortKey {
  if (e === undefined) return EMPTY;
  if (e.value.type === "number") return { kind: 1, n: e.value.v };
  return textKey(cellDisplayText(e));
}

/** The rows at or below `h` that hold entries, put in order and closed up from `h`. */
function reorder(sheet: Sheet, h: number, compare: (a: Map<number, CellEntry>, b: Map<number, CellEntry>) => number): Sheet {
  const index = indexOf(sheet);
  const rows: { row: number; cells: Map<number, CellEntry> }[] = [];
  for (const [row, cells] of index) if (row >= h) rows.push({ row, cells });
  rows.sort((a, b) => a.row - b.row);
  const sorted = rows.slice().sort((a, b) => compare(a.cells, b.cells));
  if (sorted.every((r, i) => r.row === h + i)) return sheet;
  // The new list and its index are made together, row by row: no pass over a million entries
  // has to rebuild the index afterwards.
  const next: RowIndex = new Map();
  // Row maps are copied: a later edit patches the new index in place, and the old list (kept for
  // undo) must keep its own.
  for (const [row, cols] of index) if (row < h) next.set(row, new Map(cols));
  const cells: CellEntry[] = [];
  for (const [row, cols] of index) if (row < h) for (const e of cols.values()) cells.push(e);
  sorted.forEach((r, i) => {
    const to = h + i;
    if (to === r.row) {
      next.set(to, new Map(r.cells));
      for (const e of r.cells.values()) cells.push(e);
      return;
    }
    const moved = new Map<number, CellEntry>();
    for (const e of r.cells.values()) {
      const m = movedEntry(e, to);
      moved.set(e.col, m);
      cells.push(m);
    }
    next.set(to, moved);
  });
  adoptIndex(cells, next);
  return { ...sheet, cells };
}

/**
 * Whether row 0 reads as the header of a sort by `col`: it holds only texts, and the column's
 * other used cells hold numbers.
 */
export function looksLikeHeader(sheet: Sheet, col: number): boolean {
  const index = indexOf(sheet);
  const top = index.get(0);
  if (top === undefined || top.size === 0) return false;
  for (const e of top.values()) if (e.value.type !== "text" || e.value.v.trim() === "") return false;
  let numbers = 0;
  for (const [row, cells] of index) {
    const e = cells.get(col);
    if (row === 0 || e === undefined || e.value.type === "empty") continue;
    if (e.value.type !== "number") return false;
    numbers++;
  }
  return numbers > 0;
}

/** Rows sorted below the header: the frozen rows, else a first row that looks like one. */
export function headerRows(sheet: Sheet, col: number): number {
  const frozen = sheet.freezeRows ?? 0;
  return frozen > 0 ? frozen : looksLikeHeader(sheet, col) ? 1 : 0;
}

/** The one-key sort of the ribbon: the header rows stay on top. */
export function sortRowsByColumn(sheet: Sheet, col: number, ascending: boolean): Sheet {
  const h = headerRows(sheet, col);
  const sign = ascending ? 1 : -1;
  const keys = new Map<Map<number, CellEntry>, SortKey>();
  const key = (cells: Map<number, CellEntry>) => {
    let k = keys.get(cells);
    if (k === undefined) keys.set(cells, (k = valueKey(cells.get(col))));
    return k;
  };
  return reorder(sheet, h, (a, b) => sign * compareKeys(key(a), key(b), trCollator));
}

export function multiSortRows(sheet: Sheet, keys: readonly { col: number; asc: boolean }[], hasHeader: boolean): Sheet {
  if (keys.length === 0) return sheet;
  const h = hasHeader ? Math.max(1, sheet.freezeRows ?? 0) : 0;
  const memo = new Map<Map<number, CellEntry>, SortKey[]>();
  const keyList = (cells: Map<number, CellEntry>) => {
    let k = memo.get(cells);
    if (k === undefined) memo.set(cells, (k = keys.map((s) => shownKey(cells.get(s.col)))));
    return k;
  };
  return reorder(sheet, h, (a, b) => {
    const ka = keyList(a);
    const kb = keyList(b);
    for (let i = 0; i < keys.length; i++) {
      const c = compareKeys(ka[i], kb[i], trNumericCollator);
      if (c !== 0) return keys[i].asc ? c : -c;
    }
    return 0;
  });
}
