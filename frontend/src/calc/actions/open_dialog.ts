// Opens one of the tools' dialogs; those that change a protected sheet are refused there.
import type { ViewState } from "../state/view_store";
import type { CalcAction } from "./types";

type Dialog = NonNullable<ViewState["dialog"]>;

function opener(dialog: Dialog, refusedWhenProtected: boolean): CalcAction {
  return { id: `open-${dialog}`, refusedWhenProtected, run: (ctl) => ctl.view.setState({ dialog }) };
}

export const openMultiSort = opener("multiSort", false);
export const openFillSeries = opener("fillSeries", true);
export const openCondFormat = opener("condFormat", false);
export const openValidation = opener("validation", false);
export const openPasteSpecial = opener("pasteSpecial", true);
export const openNameManager = opener("nameManager", false);
