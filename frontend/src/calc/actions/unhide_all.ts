// Every hidden row and column shown again.
import type { CalcAction } from "./types";

export const unhideAll: CalcAction = {
  id: "unhide-all",
  labelKey: "calc.unhideAll",
  run(ctl) {
    ctl.changeSheet({ ...ctl.sheet(), hiddenRows: [], hiddenCols: [] });
    ctl.toast("info", "calc.unhiddenAll");
  },
};
