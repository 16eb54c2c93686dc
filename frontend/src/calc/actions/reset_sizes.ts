// Custom column widths and row heights dropped.
import type { CalcAction } from "./types";

export const resetSizes: CalcAction = {
  id: "reset-sizes",
  labelKey: "calc.resetWidths",
  refusedWhenProtected: true,
  run(ctl) {
    const s = ctl.sheet();
    if (Object.keys(s.colWidths ?? {}).length === 0 && Object.keys(s.rowHeights ?? {}).length === 0) {
      ctl.toast("info", "calc.resetWidthsNone");
      return;
    }
    ctl.changeSheet({ ...s, colWidths: {}, rowHeights: {} });
    ctl.toast("success", "calc.resetWidthsDone");
  },
};
