// The active column copied right of itself with its relative references moved one column.
import { duplicateLine } from "../ops/rows_cols";
import type { CalcAction } from "./types";

export const duplicateCol: CalcAction = {
  id: "duplicate-col",
  labelKey: "calc.duplicateCol",
  refusedWhenProtected: true,
  run(ctl) {
    const { anchor } = ctl.view.getState();
    void ctl.commitWorkbook(duplicateLine(ctl.workbook(), ctl.sheetIndex(), "col", anchor.col));
    ctl.select({ row: anchor.row, col: anchor.col + 1 });
    ctl.toast("success", "calc.duplicateColDone");
  },
};
