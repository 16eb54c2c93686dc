// Which part of the grid a canvas point is over.
import { lineAt, offsetOf, sizeOf, COL_HEADER_HEIGHT as HH, ROW_HEADER_WIDTH as RW } from "../ops/layout";
import { rowTop, type SheetLayout } from "../state/sheet_layout";

export function rowAtY(layout: SheetLayout, y: number, scrollTop: number): number {
  const frozenBottom = rowTop(layout, Math.min(layout.freezeRows, layout.rows.count));
  const yy = layout.freezeRows > 0 && y < frozenBottom ? y - HH : y - HH + scrollTop;
  return lineAt(layout.rows, yy);
}

export function colAtX(layout: SheetLayout, x: number, scrollLeft: number): number {
  return lineAt(layout.cols, x - RW + scrollLeft);
}

export type Hit =
  | { kind: "corner" }
  | { kind: "colResize"; col: number }
  | { kind: "col"; col: number }
  | { kind: "rowResize"; row: number }
  | { kind: "row"; row: number }
  | { kind: "cell"; row: number; col: number };

/** Header borders grab within `grip` px (5 for a drag, 6 for a double click). */
export function hitTest(layout: SheetLayout, x: number, y: number, scroll: { left: number; top: number }, grip = 5): Hit {
  if (y <= HH && x < RW) return { kind: "corner" };
  if (y <= HH) {
    const xx = x - RW + scroll.left;
    const c = lineAt(layout.cols, xx);
    const start = offsetOf(layout.cols, c);
    if (c > 0 && Math.abs(xx - start) <= grip) {
      let prev = c - 1;
      while (prev > 0 && sizeOf(layout.cols, prev) === 0) prev--;
      return { kind: "colResize", col: prev };
    }
    if (Math.abs(xx - (start + sizeOf(layout.cols, c))) <= grip) return { kind: "colResize", col: c };
    return { kind: "col", col: c };
  }
  if (x < RW) {
    const r = rowAtY(layout, y, scroll.top);
    const top = (r < layout.freezeRows ? rowTop(layout, r) : rowTop(layout, r) - scroll.top) + sizeOf(layout.rows, r);
    if (Math.abs(y - top) <= grip) return { kind: "rowResize", row: r };
    if (r > 0) {
      const start = r < layout.freezeRows ? rowTop(layout, r) : rowTop(layout, r) - scroll.top;
      if (Math.abs(y - start) <= grip) return { kind: "rowResize", row: r - 1 };
    }
    return { kind: "row", row: r };
  }
  return { kind: "cell", row: rowAtY(layout, y, scroll.top), col: colAtX(layout, x, scroll.left) };
}
