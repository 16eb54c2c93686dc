// Remove blank rows: the range's rows with nothing in its columns go and the rows below them in
// the range close up, their references following the cells they point at as a row deletion's do;
// cells outside the range stay where they are.
import type { CellEntry, Sheet } from "../../model";
import type { CellRange } from "../ops/a1";
import { indexOf } from "../ops/cell_index";
import { adjustRefs, type Structural } from "../ops/refs";
import { filled, refillRows, rowCells } from "./data_range";

const fold = (s: string) => s.toLowerCase();

export function removeBlankRows(sheet: Sheet, range: CellRange): { sheet: Sheet; removedCount: number } {
  const index = indexOf(sheet);
  const used: number[] = [];
  for (let row = range.startRow; row <= range.endRow; row++) if ([...rowCells(index, row, range).values()].some(filled)) used.push(row);
  const last = used.length === 0 ? range.startRow - 1 : used[used.length - 1];
  const removedCount = last - range.startRow + 1 - used.length;
  if (removedCount === 0) return { sheet, removedCount: 0 };
  // The runs of blank rows, applied from the bottom up so that earlier positions stay valid.
  const runs: Structural[] = [];
  let expected = range.startRow;
  for (const row of used) {
    if (row > expected) runs.unshift({ axis: "row", at: expected, count: row - expected, kind: "delete" });
    expected = row + 1;
  }
  const name = fold(sheet.name);
  const onSheet = (prefix: string | null) => prefix === null || fold(prefix) === name;
  const adjust = (text: string) => runs.reduce((t, s) => adjustRefs(t, s, onSheet), text);
  const move = (e: CellEntry, to: number): CellEntry => ({ ...e, row: to, raw: adjust(e.raw), formula: e.formula === null ? null : adjust(e.formula) });
  // Blank rows under the last used one are not removed: they move up with the rest.
  const trailing = Array.from({ length: range.endRow - last }, (_, i) => last + 1 + i);
  return { sheet: refillRows(sheet, range, range.startRow, [...used, ...trailing], move), removedCount };
}
