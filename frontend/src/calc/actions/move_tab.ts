// Tab and Shift+Tab: one column right or left, no wrap; the run is remembered for Enter.
import type { Controller } from "../state/controller";
import { enterStep, tabStep } from "../ops/tab_run";
import { gridSize } from "../state/sheet_layout";
import type { CalcAction } from "./types";

/** The move after an entry: Enter one row down (to a Tab run's first column), Tab along the row. */
export function moveAfterEntry(ctl: Controller, key: "Enter" | "Tab", back = false): void {
  const { anchor, tabRun } = ctl.view.getState();
  const size = gridSize(ctl.sheet());
  if (key === "Enter") {
    ctl.select(enterStep(tabRun, anchor, size.rows - 1));
  } else {
    const step = tabStep(tabRun, anchor, back, size.cols - 1);
    ctl.select(step.to);
    ctl.view.setState({ tabRun: step.run });
  }
  ctl.revealCell(ctl.view.getState().anchor);
}

export const moveTab: CalcAction<{ back: boolean }> = {
  id: "move-tab",
  run(ctl, { back }) {
    moveAfterEntry(ctl, "Tab", back);
  },
};
