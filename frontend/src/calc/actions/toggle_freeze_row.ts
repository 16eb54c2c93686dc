// Frozen panes: top row, first column, at the active cell, and the menu's freeze-here toggle.
import { AT_FROZEN_LINES } from "../ops/rows_cols";
import type { CalcAction } from "./types";

export const toggleFreezeRow: CalcAction = {
  id: "toggle-freeze-row",
  labelKey: "calc.freezeRow",
  run(ctl) {
    const s = ctl.sheet();
    ctl.changeSheet({ ...s, freezeRows: (s.freezeRows ?? 0) > 0 ? 0 : 1, ...AT_FROZEN_LINES });
  },
};
