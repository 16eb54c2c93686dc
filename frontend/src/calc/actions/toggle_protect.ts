// Protection of the active sheet on or off; protecting ends an edit in progress.
import type { Sheet } from "../../model";
import type { CalcAction } from "./types";

/** The sheet unprotected: the password and allowed actions its file held go too, so that protecting it again here asks for no password of old. */
export function unprotected(sheet: Sheet): Sheet {
  const { protection: _dropped, ...rest } = sheet;
  return { ...rest, protected: false };
}

export const toggleProtect: CalcAction = {
  id: "toggle-protect",
  labelKey: "calc.protectSheet",
  run(ctl) {
    const sheet = ctl.sheet();
    const on = !sheet.protected;
    if (on) ctl.view.setState({ editing: false });
    ctl.changeSheet(on ? { ...sheet, protected: true } : unprotected(sheet));
    ctl.toast("info", on ? "calc.protectedToast" : "calc.unprotectedToast");
  },
};
