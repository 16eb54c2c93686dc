// The laid-out grid of a sheet at a zoom, memoised on the inputs it depends on.
import type { Sheet } from "../../model";
import { extentOf } from "../ops/cell_index";
import {
  COL_HEADER_HEIGHT,
  DEFAULT_COL_WIDTH,
  DEFAULT_ROW_HEIGHT,
  MIN_COLS,
  MIN_ROWS,
  ROW_HEADER_WIDTH,
  makeAxis,
  offsetOf,
  sizeOf,
  totalSize,
  type Axis,
} from "../ops/layout";

export interface SheetLayout {
  rows: Axis;
  cols: Axis;
  freezeRows: number;
}

interface Memo {
  key: unknown[];
  layout: SheetLayout;
}

let memo: Memo | null = null;

/**
 * The grid is at least 2,000 × 52 and grows with the used range, keeping one empty row and column
 * beyond it so that the data can always be extended.
 */
export function gridSize(sheet: Sheet): { rows: number; cols: number } {
  const f = extentOf(sheet);
  return { rows: Math.max(MIN_ROWS, f.maxRow + 2), cols: Math.max(MIN_COLS, f.maxCol + 2) };
}

export function layoutOf(sheet: Sheet, zoom: number): SheetLayout {
  const size = gridSize(sheet);
  const key = [sheet.colWidths, sheet.rowHeights, sheet.hiddenRows, sheet.hiddenCols, zoom, size.rows, size.cols, sheet.freezeRows];
  if (memo !== null && memo.key.every((k, i) => k === key[i])) return memo.layout;
  const layout: SheetLayout = {
    rows: makeAxis(size.rows, DEFAULT_ROW_HEIGHT, sheet.rowHeights ?? {}, sheet.hiddenRows ?? [], zoom),
    cols: makeAxis(size.cols, DEFAULT_COL_WIDTH, sheet.colWidths ?? {}, sheet.hiddenCols ?? [], zoom),
    freezeRows: sheet.freezeRows ?? 0,
  };
  memo = { key, layout };
  return layout;
}

/** left(c): content x of a column, row header included. */
export function colLeft(layout: SheetLayout, c: number): number {
  return ROW_HEADER_WIDTH + offsetOf(layout.cols, c);
}

export function rowTop(layout: SheetLayout, r: number): number {
  return COL_HEADER_HEIGHT + offsetOf(layout.rows, r);
}

/** Screen y of a row's start: frozen rows stay put. */
export function rowScreenTop(layout: SheetLayout, r: number, scrollTop: number): number {
  return r < layout.freezeRows ? rowTop(layout, r) : rowTop(layout, r) - scrollTop;
}

export function cellRect(layout: SheetLayout, row: number, col: number, scroll: { left: number; top: number }) {
  return {
    x: colLeft(layout, col) - scroll.left,
    y: rowScreenTop(layout, row, scroll.top),
    w: sizeOf(layout.cols, col),
    h: sizeOf(layout.rows, row),
  };
}

/** Largest scroll offsets: the laid-out size less what the viewport shows. */
export function scrollLimits(layout: SheetLayout, viewport: { width: number; height: number }) {
  return {
    left: Math.max(0, totalSize(layout.cols) - Math.max(0, viewport.width - ROW_HEADER_WIDTH)),
    top: Math.max(0, totalSize(layout.rows) - Math.max(0, viewport.height - COL_HEADER_HEIGHT)),
  };
}

/**
 * The scroll that shows a cell whole, moved no further than needed: a cell already in view keeps
 * the scroll as it is; rows under the frozen ones count as hidden behind them.
 */
export function scrollToShow(
  layout: SheetLayout,
  pos: { row: number; col: number },
  scroll: { left: number; top: number },
  viewport: { width: number; height: number },
): { left: number; top: number } {
  const x = colLeft(layout, pos.col) - ROW_HEADER_WIDTH;
  const w = sizeOf(layout.cols, pos.col);
  const viewW = Math.max(0, viewport.width - ROW_HEADER_WIDTH);
  let left = scroll.left;
  if (x < left || w > viewW) left = x;
  else if (x + w > left + viewW) left = x + w - viewW;
  let top = scroll.top;
  if (pos.row >= layout.freezeRows) {
    const y = rowTop(layout, pos.row) - COL_HEADER_HEIGHT;
    const h = sizeOf(layout.rows, pos.row);
    const frozen = rowTop(layout, Math.min(layout.freezeRows, layout.rows.count)) - COL_HEADER_HEIGHT;
    const viewH = Math.max(0, viewport.height - COL_HEADER_HEIGHT);
    if (y < top + frozen || h > viewH - frozen) top = y - frozen;
    else if (y + h > top + viewH) top = y + h - viewH;
  }
  return { left: Math.max(0, left), top: Math.max(0, top) };
}
