// First column frozen or not.
import { AT_FROZEN_LINES } from "../ops/rows_cols";
import type { CalcAction } from "./types";

export const toggleFreezeCol: CalcAction = {
  id: "toggle-freeze-col",
  labelKey: "calc.freezeCol",
  run(ctl) {
    const s = ctl.sheet();
    ctl.changeSheet({ ...s, freezeCols: (s.freezeCols ?? 0) > 0 ? 0 : 1, ...AT_FROZEN_LINES });
  },
};
