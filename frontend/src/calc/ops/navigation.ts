// Jumps to the edge of data (Mod+arrow) over the filled positions of a sheet.
import type { CellEntry } from "../../model";
import type { CellPos } from "./a1";
import { entryAt, figuresOf } from "./cell_index";

/**
 * From `start` one step at a time in (dRow, dCol): through a block of filled cells to its last one,
 * else to the next filled cell, else to the used area's limit. `maxRow`/`maxCol` bound the grid.
 */
export function jumpToDataEdge(cells: readonly CellEntry[], start: CellPos, dRow: number, dCol: number, maxRow: number, maxCol: number): CellPos {
  const filled = (r: number, c: number) => {
    const e = entryAt(cells, r, c);
    return e !== undefined && e.raw.trim() !== "";
  };
  const f = figuresOf(cells);
  const rowLimit = Math.min(maxRow, Math.max(f.filledMaxRow, start.row));
  const colLimit = Math.min(maxCol, Math.max(f.filledMaxCol, start.col));
  const inGrid = (r: number, c: number) => r >= 0 && r <= maxRow && c >= 0 && c <= maxCol;
  let r = start.row + dRow;
  let c = start.col + dCol;
  if (!inGrid(r, c)) return start;
  if (filled(start.row, start.col) && filled(r, c)) {
    while (inGrid(r + dRow, c + dCol) && filled(r + dRow, c + dCol)) {
      r += dRow;
      c += dCol;
    }
    return { row: r, col: c };
  }
  while (r >= 0 && r <= rowLimit && c >= 0 && c <= colLimit) {
    if (filled(r, c)) return { row: r, col: c };
    r += dRow;
    c += dCol;
  }
  if (dRow !== 0) return { row: dRow < 0 ? 0 : rowLimit, col: start.col };
  return { row: start.row, col: dCol < 0 ? 0 : colLimit };
}
