// The find bar's Replace All over the active sheet's raw texts.
import { replaceAllInSheet } from "../tools/find";
import type { CalcAction } from "./types";

export const replaceAll: CalcAction = {
  id: "replace-all",
  labelKey: "calc.replaceAll",
  run(ctl) {
    const s = ctl.view.getState();
    const { sheet, count } = replaceAllInSheet(ctl.sheet(), s.findQuery, s.findReplace, s, ctl.workbook().formulaLocale ?? "en");
    if (count === 0) return;
    void ctl.commitSheet(sheet);
    ctl.toast("success", "calc.replaceAllDone", { count });
  },
};
