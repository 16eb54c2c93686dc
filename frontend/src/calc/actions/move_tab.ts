// Tab and Shift+Tab: one column right or left, no wrap; the run is remembered for Enter.
import { tabStep } from "../ops/tab_run";
import { gridSize } from "../state/sheet_layout";
import type { CalcAction } from "./types";

export const moveTab: CalcAction<{ back: boolean }> = {
  id: "move-tab",
  run(ctl, { back }) {
    const { anchor, tabRun } = ctl.view.getState();
    const step = tabStep(tabRun, anchor, back, gridSize(ctl.sheet()).cols - 1);
    ctl.select(step.to);
    ctl.view.setState({ tabRun: step.run });
  },
};
