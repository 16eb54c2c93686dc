// The selected columns hidden.
import type { CalcAction } from "./types";

export const hideCols: CalcAction = {
  id: "hide-cols",
  labelKey: "calc.hideCol",
  run(ctl) {
    const r = ctl.selection();
    const set = new Set(ctl.sheet().hiddenCols ?? []);
    for (let c = r.startCol; c <= r.endCol; c++) set.add(c);
    ctl.changeSheet({ ...ctl.sheet(), hiddenCols: [...set].sort((a, b) => a - b) });
  },
};
