// Mod+Shift+L and the ribbon's Column Filter: open or close the active column's filter. The first
// filter takes its range from the selection or the block around the active cell; the filters
// added while it stands share it.
import { filterRange } from "../tools/filter";
import type { CalcAction } from "./types";

export const toggleColumnFilter: CalcAction = {
  id: "toggle-column-filter",
  labelKey: "calc.colFilter",
  run(ctl) {
    ctl.view.setState((s) => {
      if (s.dialog === "colFilter") return { dialog: null };
      const kept = Object.keys(s.columnFilters).length > 0 && s.filterRange !== null;
      return { dialog: "colFilter", filterRange: kept ? s.filterRange : filterRange(ctl.sheet(), ctl.selection()) };
    });
  },
};
