// Where a table cell's text sits: the cell's own word first, else the table's; and where a text box's or shape's sits.
import type { SlideElement, SlideTableCell } from "../../model";

export type CellAlign = "top" | "middle" | "bottom";

const shown = (at: string | null | undefined): CellAlign => (at === "middle" || at === "bottom" ? at : "top");

export function cellVerticalAlign(e: SlideElement, r: number, c: number): CellAlign {
  const own = e.cellVerticalAlign?.[r]?.[c];
  return own ? shown(own) : shown(e.style.verticalAlign);
}

/** Where a text box's or shape's text sits between its box's top and bottom: the style's word, else the middle for shapes and the top for the rest. */
export function textVerticalAlign(e: SlideElement): CellAlign {
  const at = e.style.verticalAlign;
  if (at === "top" || at === "middle" || at === "bottom") return at;
  return e.kind === "shape" ? "middle" : "top";
}

/** The own look and reach of a table's cell; none past the grid. */
export function tableCell(e: SlideElement, r: number, c: number): SlideTableCell | undefined {
  return e.tableCells?.[r]?.[c] ?? undefined;
}

/** Which cells of a table of `rows` by `columns` lie under a cell to their left or above that stretches over them; spans stop at the grid's edge. */
export function mergedCells(e: SlideElement, rows: number, columns: number): boolean[][] {
  const out = Array.from({ length: rows }, () => new Array<boolean>(columns).fill(false));
  const cells = e.tableCells ?? [];
  for (let r = 0; r < Math.min(rows, cells.length); r++) {
    const row = cells[r] ?? [];
    for (let c = 0; c < Math.min(columns, row.length); c++) {
      const cell = row[c];
      if (!cell || out[r][c]) continue;
      const down = Math.min(rows, r + Math.max(1, cell.rowSpan ?? 1));
      const across = Math.min(columns, c + Math.max(1, cell.colSpan ?? 1));
      for (let rr = r; rr < down; rr++) for (let cc = c; cc < across; cc++) if (rr !== r || cc !== c) out[rr][cc] = true;
    }
  }
  return out;
}
