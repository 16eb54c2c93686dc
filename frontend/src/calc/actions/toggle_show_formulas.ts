// Mod+` and the ribbon: formulas instead of values.
import type { CalcAction } from "./types";

export const toggleShowFormulas: CalcAction = {
  id: "toggle-show-formulas",
  labelKey: "calc.showFormulas",
  run(ctl) {
    ctl.view.setState({ showFormulas: !ctl.view.getState().showFormulas });
  },
};
