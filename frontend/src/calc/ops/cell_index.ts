// Lookup of a sheet's entries by position, and figures derived from a cell list. Both are kept per
// cell list (lists are never changed in place), so a redraw reuses them until the list changes; a
// sheet whose list is not built yet answers from them without building it.
import type { CellEntry } from "../../model";
import type { CellRange } from "./a1";
import { cellsKey, everyCell, type CellChange, type CellSource } from "./cell_list";

export type RowIndex = Map<number, Map<number, CellEntry>>;

const indexes = new WeakMap<object, RowIndex>();

function build(source: CellSource): RowIndex {
  const index: RowIndex = new Map();
  everyCell(source, (e) => {
    let row = index.get(e.row);
    if (row === undefined) index.set(e.row, (row = new Map()));
    row.set(e.col, e);
    return true;
  });
  return index;
}

export function indexOf(source: CellSource): RowIndex {
  const key = cellsKey(source);
  let index = indexes.get(key);
  if (index === undefined) indexes.set(key, (index = build(source)));
  return index;
}

/** Gives a new list an index built alongside it (a tool that moves whole rows knows it already). */
export function adoptIndex(cells: readonly CellEntry[], index: RowIndex): void {
  indexes.set(cellsKey(cells), index);
}

export function entryAt(source: CellSource, row: number, col: number): CellEntry | undefined {
  return indexOf(source).get(row)?.get(col);
}

/** Calls `visit` with every entry inside the range, reading only the rows of the index it spans. */
export function forEachInRange(source: CellSource, range: CellRange, visit: (entry: CellEntry) => void): void {
  const index = indexOf(source);
  const take = (cols: Map<number, CellEntry>) => {
    for (const e of cols.values()) if (e.col >= range.startCol && e.col <= range.endCol) visit(e);
  };
  if (range.endRow - range.startRow < index.size) {
    for (let r = range.startRow; r <= range.endRow; r++) {
      const cols = index.get(r);
      if (cols !== undefined) take(cols);
    }
  } else {
    for (const [r, cols] of index) if (r >= range.startRow && r <= range.endRow) take(cols);
  }
}

/**
 * Hands the index of `from` over to `to`, changed at the given positions (an entry, or null for
 * none). `from` loses its index and builds a fresh one if it is ever shown again (after an undo).
 * Without an index on `from` nothing is done: `to` builds its own on first use.
 */
export function handOverIndex(from: CellSource, to: CellSource, changes: readonly CellChange[]): void {
  const fromKey = cellsKey(from);
  const toKey = cellsKey(to);
  const index = indexes.get(fromKey);
  if (index === undefined || fromKey === toKey) return;
  indexes.delete(fromKey);
  const previous = changes.map(({ row, col }) => index.get(row)?.get(col));
  patchDerived(fromKey, toKey, previous, changes.map((c) => c.entry));
  for (const { row, col, entry } of changes) {
    let cols = index.get(row);
    if (entry === null) {
      cols?.delete(col);
      if (cols !== undefined && cols.size === 0) index.delete(row);
    } else {
      if (cols === undefined) index.set(row, (cols = new Map()));
      cols.set(col, entry);
    }
  }
  indexes.set(toKey, index);
}

export interface CellFigures {
  /** -1 when the list is empty. */
  minRow: number;
  minCol: number;
  maxRow: number;
  maxCol: number;
  formulas: number;
  /** Largest row and column of entries whose raw text is not blank; 0 without any. */
  filledMaxRow: number;
  filledMaxCol: number;
}

const figures = new WeakMap<object, CellFigures>();

export function figuresOf(source: CellSource): CellFigures {
  const key = cellsKey(source);
  let f = figures.get(key);
  if (f !== undefined) return f;
  let minRow = Infinity;
  let minCol = Infinity;
  let maxRow = -1;
  let maxCol = -1;
  let formulas = 0;
  let filledMaxRow = 0;
  let filledMaxCol = 0;
  everyCell(source, (e) => {
    if (e.row < minRow) minRow = e.row;
    if (e.col < minCol) minCol = e.col;
    if (e.row > maxRow) maxRow = e.row;
    if (e.col > maxCol) maxCol = e.col;
    if (e.formula !== null && e.formula !== undefined) formulas++;
    if (e.raw.trim() !== "") {
      if (e.row > filledMaxRow) filledMaxRow = e.row;
      if (e.col > filledMaxCol) filledMaxCol = e.col;
    }
    return true;
  });
  f = {
    minRow: maxRow < 0 ? -1 : minRow,
    minCol: maxRow < 0 ? -1 : minCol,
    maxRow,
    maxCol,
    formulas,
    filledMaxRow,
    filledMaxCol,
  };
  figures.set(key, f);
  return f;
}

const errorLists = new WeakMap<object, CellEntry[]>();

/** Entries holding an error value, by row then column. */
export function errorCells(source: CellSource): CellEntry[] {
  const key = cellsKey(source);
  let list = errorLists.get(key);
  if (list === undefined) {
    const found: CellEntry[] = [];
    everyCell(source, (e) => {
      if (e.value.type === "error") found.push(e);
      return true;
    });
    list = found.sort((a, b) => a.row - b.row || a.col - b.col);
    errorLists.set(key, list);
  }
  return list;
}

/**
 * Listeners that carry a figure of one list over to the next from the entries that changed; both
 * lists are given by their cache keys (`cellsKey`).
 */
type Patcher = (from: object, to: object, removed: readonly CellEntry[], added: readonly CellEntry[]) => void;
const patchers: Patcher[] = [];

/** Registers a derived figure that can follow a small change without a pass over the whole list. */
export function onHandOver(patcher: Patcher): void {
  patchers.push(patcher);
}

function patchDerived(from: object, to: object, previous: readonly (CellEntry | undefined)[], next: readonly (CellEntry | null)[]): void {
  // Large changes are cheaper to recount once than to patch entry by entry.
  if (next.length > 1000) return;
  const removed = previous.filter((e): e is CellEntry => e !== undefined);
  const added = next.filter((e): e is CellEntry => e !== null);
  for (const patch of patchers) patch(from, to, removed, added);
}

onHandOver((from, to, removed, added) => {
  const f = figures.get(from);
  if (f === undefined) return;
  // Removing an entry on a bound may shrink it (then the next list counts afresh), unless the
  // position is filled again by the same change, as a commit does.
  const refilled = (e: CellEntry, filled: boolean) =>
    added.some((a) => a.row === e.row && a.col === e.col && (!filled || a.raw.trim() !== ""));
  for (const e of removed) {
    if ((e.row === f.minRow || e.row === f.maxRow || e.col === f.minCol || e.col === f.maxCol) && !refilled(e, false)) return;
    if (e.raw.trim() !== "" && (e.row === f.filledMaxRow || e.col === f.filledMaxCol) && !refilled(e, true)) return;
  }
  const g: CellFigures = { ...f };
  for (const e of removed) if (e.formula !== null && e.formula !== undefined) g.formulas--;
  for (const e of added) {
    if (g.maxRow < 0) {
      g.minRow = e.row;
      g.minCol = e.col;
    }
    g.minRow = Math.min(g.minRow, e.row);
    g.minCol = Math.min(g.minCol, e.col);
    g.maxRow = Math.max(g.maxRow, e.row);
    g.maxCol = Math.max(g.maxCol, e.col);
    if (e.formula !== null && e.formula !== undefined) g.formulas++;
    if (e.raw.trim() !== "") {
      g.filledMaxRow = Math.max(g.filledMaxRow, e.row);
      g.filledMaxCol = Math.max(g.filledMaxCol, e.col);
    }
  }
  figures.set(to, g);
});

onHandOver((from, to, removed, added) => {
  const list = errorLists.get(from);
  if (list === undefined) return;
  const gone = new Set(removed);
  const next = removed.some((e) => e.value.type === "error") ? list.filter((e) => !gone.has(e)) : list.slice();
  for (const e of added) {
    if (e.value.type !== "error") continue;
    let at = next.length;
    while (at > 0 && (next[at - 1].row > e.row || (next[at - 1].row === e.row && next[at - 1].col > e.col))) at--;
    next.splice(at, 0, e);
  }
  errorLists.set(to, next);
});
