// Freeze at the active cell, or unfreeze when both are frozen.
import { a1Text } from "../ops/a1";
import { AT_FROZEN_LINES } from "../ops/rows_cols";
import type { CalcAction } from "./types";

export const freezeAtActive: CalcAction = {
  id: "freeze-at-active",
  labelKey: "calc.freezeActive",
  run(ctl) {
    const s = ctl.sheet();
    if ((s.freezeRows ?? 0) > 0 && (s.freezeCols ?? 0) > 0) {
      ctl.changeSheet({ ...s, freezeRows: 0, freezeCols: 0, ...AT_FROZEN_LINES });
      ctl.toast("info", "calc.unfrozenPanes");
      return;
    }
    const { anchor } = ctl.view.getState();
    const freezeRows = Math.max(1, anchor.row);
    const freezeCols = Math.max(1, anchor.col);
    ctl.changeSheet({ ...s, freezeRows, freezeCols, ...AT_FROZEN_LINES });
    ctl.toast("info", "calc.frozenAtCell", { cell: a1Text(freezeRows, freezeCols) });
  },
};
