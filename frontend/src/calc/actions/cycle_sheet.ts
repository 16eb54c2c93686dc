// Ctrl+PageDown / Ctrl+PageUp: the next or previous sheet, wrapping, from A1.
import type { CalcAction } from "./types";

export const cycleSheet: CalcAction<{ back: boolean }> = {
  id: "cycle-sheet",
  run(ctl, { back }) {
    const wb = ctl.workbook();
    const n = wb.sheets.length;
    if (n < 2) return;
    const next = (ctl.sheetIndex() + (back ? n - 1 : 1)) % n;
    ctl.showSheet(next);
    ctl.view.setState({ anchor: { row: 0, col: 0 }, focus: { row: 0, col: 0 }, scroll: { left: 0, top: 0 } });
  },
};
