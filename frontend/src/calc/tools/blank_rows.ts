// Remove blank rows: the empty rows between used ones are deleted as rows, so references follow
// the cells they point at, as with any row deletion.
import type { Workbook } from "../../model";
import { indexOf } from "../ops/cell_index";
import { restructure } from "../ops/rows_cols";

export function removeBlankRows(workbook: Workbook, index: number): { workbook: Workbook; removedCount: number } {
  const sheet = workbook.sheets[index];
  const used: number[] = [];
  for (const [row, cells] of indexOf(sheet)) {
    for (const e of cells.values()) {
      if (e.raw.trim() !== "" || e.formula != null) {
        used.push(row);
        break;
      }
    }
  }
  if (used.length === 0) return { workbook, removedCount: 0 };
  used.sort((a, b) => a - b);
  const removedCount = used[used.length - 1] + 1 - used.length;
  if (removedCount === 0) return { workbook, removedCount: 0 };
  // Runs of blank rows, deleted from the bottom up so that earlier positions stay valid.
  const runs: { at: number; count: number }[] = [];
  let expected = 0;
  for (const row of used) {
    if (row > expected) runs.push({ at: expected, count: row - expected });
    expected = row + 1;
  }
  let next = workbook;
  for (let i = runs.length - 1; i >= 0; i--) next = restructure(next, index, { axis: "row", at: runs[i].at, count: runs[i].count, kind: "delete" });
  return { workbook: next, removedCount };
}
