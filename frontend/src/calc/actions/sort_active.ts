// Sort A→Z / Z→A: the rows of the selection or the current region by the active cell's column.
import { sortRowsByColumn } from "../tools/sort";
import { dataRangeOrWarn } from "./data_range";
import type { CalcAction } from "./types";

export const sortActiveColumn: CalcAction<{ ascending: boolean }> = {
  id: "sort-active-column",
  run(ctl, { ascending }) {
    const range = dataRangeOrWarn(ctl);
    if (range === null) return;
    const sheet = ctl.sheet();
    const next = sortRowsByColumn(sheet, range, ctl.view.getState().anchor.col, ascending);
    if (next !== sheet) void ctl.commitSheet(next);
  },
};
