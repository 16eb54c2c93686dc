// Mod+F and the ribbon's Find & Replace: show or hide the find bar.
import type { CalcAction } from "./types";

export const toggleFind: CalcAction = {
  id: "toggle-find",
  labelKey: "calc.findReplace",
  run(ctl) {
    ctl.view.setState((s) => ({ findOpen: !s.findOpen }));
  },
};
