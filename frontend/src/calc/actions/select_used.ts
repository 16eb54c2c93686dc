// Mod+A and the menu's data region: the bounding box of every entry.
import { figuresOf } from "../ops/cell_index";
import type { CalcAction } from "./types";

export const selectUsed: CalcAction = {
  id: "select-used",
  labelKey: "calc.selectUsedRegion",
  run(ctl) {
    const f = figuresOf(ctl.sheet());
    if (f.maxRow < 0) return;
    ctl.select({ row: f.minRow, col: f.minCol }, { row: f.maxRow, col: f.maxCol });
  },
};
