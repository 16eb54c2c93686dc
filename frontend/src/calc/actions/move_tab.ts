// Tab and Shift+Tab: one column right or left, no wrap.
import type { CalcAction } from "./types";

export const moveTab: CalcAction<{ back: boolean }> = {
  id: "move-tab",
  run(ctl, { back }) {
    const { anchor } = ctl.view.getState();
    ctl.select({ row: anchor.row, col: anchor.col + (back ? -1 : 1) });
  },
};
