// The active row copied below itself with its relative references moved one row.
import { duplicateLine } from "../ops/rows_cols";
import type { CalcAction } from "./types";

export const duplicateRow: CalcAction = {
  id: "duplicate-row",
  labelKey: "calc.duplicateRow",
  refusedWhenProtected: true,
  run(ctl) {
    const { anchor } = ctl.view.getState();
    void ctl.commitWorkbook(duplicateLine(ctl.workbook(), ctl.sheetIndex(), "row", anchor.row));
    ctl.select({ row: anchor.row + 1, col: anchor.col });
    ctl.toast("success", "calc.duplicateRowDone");
  },
};
