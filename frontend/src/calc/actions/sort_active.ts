// Sort A→Z / Z→A: rows by the active cell's column, below the frozen rows.
import { sortRowsByColumn } from "../tools/sort";
import type { CalcAction } from "./types";

export const sortActiveColumn: CalcAction<{ ascending: boolean }> = {
  id: "sort-active-column",
  run(ctl, { ascending }) {
    const sheet = ctl.sheet();
    const next = sortRowsByColumn(sheet, ctl.view.getState().anchor.col, ascending);
    if (next !== sheet) void ctl.commitSheet(next);
  },
};
