// First column frozen or not.
import type { CalcAction } from "./types";

export const toggleFreezeCol: CalcAction = {
  id: "toggle-freeze-col",
  labelKey: "calc.freezeCol",
  run(ctl) {
    const s = ctl.sheet();
    ctl.changeSheet({ ...s, freezeCols: (s.freezeCols ?? 0) > 0 ? 0 : 1 });
  },
};
