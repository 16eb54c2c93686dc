// Protection of the active sheet on or off; protecting ends an edit in progress.
import type { CalcAction } from "./types";

export const toggleProtect: CalcAction = {
  id: "toggle-protect",
  labelKey: "calc.protectSheet",
  run(ctl) {
    const sheet = ctl.sheet();
    const on = !sheet.protected;
    if (on) ctl.view.setState({ editing: false });
    ctl.changeSheet({ ...sheet, protected: on });
    ctl.toast("info", on ? "calc.protectedToast" : "calc.unprotectedToast");
  },
};
