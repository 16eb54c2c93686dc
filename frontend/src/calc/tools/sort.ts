// Sorting the rows of a range by one or two columns. The order is total: empty keys, then numbers in numeric
// order, then texts in Turkish collation, so the result never depends on the input order. A moved
// row's formulas move like a copy: relative references follow the row, absolute ones stay.
import type { CellEntry, Sheet } from "../../model";
import { cellDisplayText } from "../format/display";
import type { CellRange } from "../ops/a1";
import { indexOf } from "../ops/cell_index";
import { filled, refillRows, rowCells } from "./data_range";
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

/**
 * The range's rows below its `h` header rows put in order; rows empty in the range go last. Only
 * the range's cells move.
 */
function reorder(sheet: Sheet, range: CellRange, h: number, compare: (a: Map<number, CellEntry>, b: Map<number, CellEntry>) => number): Sheet {
  const index = indexOf(sheet);
  const from = range.startRow + h;
  const rows: { row: number; cells: Map<number, CellEntry> }[] = [];
  const blank: number[] = [];
  for (let row = from; row <= range.endRow; row++) {
    const cells = rowCells(index, row, range);
    if ([...cells.values()].some(filled)) rows.push({ row, cells });
    else blank.push(row);
  }
  rows.sort((a, b) => compare(a.cells, b.cells));
  return refillRows(sheet, range, from, [...rows.map((r) => r.row), ...blank]);
}

/**
 * Whether the range's first row reads as the header of a sort by `col`: it holds only texts, and
 * the column's other used cells in the range hold numbers.
 */
export function looksLikeHeader(sheet: Sheet, range: CellRange, col: number): boolean {
  const index = indexOf(sheet);
  const top = rowCells(index, range.startRow, range);
  if (top.size === 0) return false;
  for (const e of top.values()) if (e.value.type !== "text" || e.value.v.trim() === "") return false;
  let numbers = 0;
  for (let row = range.startRow + 1; row <= range.endRow; row++) {
    const e = index.get(row)?.get(col);
    if (e === undefined || e.value.type === "empty") continue;
    if (e.value.type !== "number") return false;
    numbers++;
  }
  return numbers > 0;
}

/** Rows of the range that stay on top: the frozen rows in it, else a first row that looks like a header. */
export function headerRows(sheet: Sheet, range: CellRange, col: number): number {
  const frozen = (sheet.freezeRows ?? 0) - range.startRow;
  return frozen > 0 ? frozen : looksLikeHeader(sheet, range, col) ? 1 : 0;
}

/** The one-key sort of the ribbon on a range: its header rows stay on top. */
export function sortRowsByColumn(sheet: Sheet, range: CellRange, col: number, ascending: boolean): Sheet {
  const h = headerRows(sheet, range, col);
  const sign = ascending ? 1 : -1;
  const keys = new Map<Map<number, CellEntry>, SortKey>();
  const key = (cells: Map<number, CellEntry>) => {
    let k = keys.get(cells);
    if (k === undefined) keys.set(cells, (k = valueKey(cells.get(col))));
    return k;
  };
  return reorder(sheet, range, h, (a, b) => sign * compareKeys(key(a), key(b), trCollator));
}

export function multiSortRows(sheet: Sheet, range: CellRange, keys: readonly { col: number; asc: boolean }[], hasHeader: boolean): Sheet {
  if (keys.length === 0) return sheet;
  const h = hasHeader ? Math.max(1, (sheet.freezeRows ?? 0) - range.startRow) : 0;
  const memo = new Map<Map<number, CellEntry>, SortKey[]>();
  const keyList = (cells: Map<number, CellEntry>) => {
    let k = memo.get(cells);
    if (k === undefined) memo.set(cells, (k = keys.map((s) => shownKey(cells.get(s.col)))));
    return k;
  };
  return reorder(sheet, range, h, (a, b) => {
    const ka = keyList(a);
    const kb = keyList(b);
    for (let i = 0; i < keys.length; i++) {
      const c = compareKeys(ka[i], kb[i], trNumericCollator);
      if (c !== 0) return keys[i].asc ? c : -c;
    }
    return 0;
  });
}
