// deleteCol at the active col: references to moved cells follow, then the round trip.
import { restructure } from "../ops/rows_cols";
import type { CalcAction } from "./types";

export const deleteCol: CalcAction = {
  id: "delete-col",
  labelKey: "calc.deleteCol",
  run(ctl) {
    const { anchor } = ctl.view.getState();
    const at = anchor.col;
    void ctl.commitWorkbook(restructure(ctl.workbook(), ctl.sheetIndex(), { axis: "col", at, count: 1, kind: "delete" }));
  },
};
