// insertRow at the active row: references to moved cells follow, then the round trip.
import { restructure } from "../ops/rows_cols";
import type { CalcAction } from "./types";

export const insertRow: CalcAction = {
  id: "insert-row",
  labelKey: "calc.insertRow",
  run(ctl) {
    const { anchor } = ctl.view.getState();
    const at = anchor.row;
    void ctl.commitWorkbook(restructure(ctl.workbook(), ctl.sheetIndex(), { axis: "row", at, count: 1, kind: "insert" }));
  },
};
