// Sorting rows by one or two columns. The order is total: empty keys, then numbers in numeric
// order, then texts in Turkish collation, so the result never depends on the input order.
import type { CellEntry, Sheet } from "../../model";
import { cellDisplayText } from "../format/display";
import { adoptIndex, indexOf, type RowIndex } from "../ops/cell_index";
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
      const m: CellEntry = { row: to, col: e.col, raw: e.raw, formula: e.formula, value: e.value, style: e.style };
      moved.set(e.col, m);
      cells.push(m);
    }
    next.set(to, moved);
  });
  adoptIndex(cells, next);
  return { ...sheet, cells };
}

/** The one-key sort of the ribbon: frozen rows stay as the header. */
export function sortRowsByColumn(sheet: Sheet, col: number, ascending: boolean): Sheet {
  const h = sheet.freezeRows ?? 0;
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
