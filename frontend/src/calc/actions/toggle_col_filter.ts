// Mod+Shift+L and the ribbon's Column Filter: open or close the active column's filter.
import type { CalcAction } from "./types";

export const toggleColumnFilter: CalcAction = {
  id: "toggle-column-filter",
  labelKey: "calc.colFilter",
  run(ctl) {
    ctl.view.setState((s) => ({ dialog: s.dialog === "colFilter" ? null : "colFilter" }));
  },
};
