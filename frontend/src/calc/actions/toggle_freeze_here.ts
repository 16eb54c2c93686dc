// The context menu's freeze toggle: rows above and columns left of the active cell.
import { AT_FROZEN_LINES } from "../ops/rows_cols";
import type { CalcAction } from "./types";

export const toggleFreezeHere: CalcAction = {
  id: "toggle-freeze-here",
  labelKey: "calc.freezeHere",
  run(ctl) {
    const s = ctl.sheet();
    if ((s.freezeRows ?? 0) > 0 || (s.freezeCols ?? 0) > 0) {
      ctl.changeSheet({ ...s, freezeRows: 0, freezeCols: 0, ...AT_FROZEN_LINES });
      ctl.toast("info", "calc.unfrozenPanes");
      return;
    }
    const { anchor } = ctl.view.getState();
    const freezeRows = Math.max(1, anchor.row);
    ctl.changeSheet({ ...s, freezeRows, freezeCols: anchor.col, ...AT_FROZEN_LINES });
    ctl.toast("info", "calc.frozenHere", { rows: freezeRows, cols: anchor.col });
  },
};
