// The ribbon's Recalculate: the unchanged sheet through the round trip.
import type { CalcAction } from "./types";

export const recalculate: CalcAction = {
  id: "recalculate",
  labelKey: "calc.recalc",
  run(ctl) {
    void ctl.commitWorkbook({ ...ctl.workbook() });
  },
};
