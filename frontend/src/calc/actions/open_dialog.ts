// Opens one of the tools' dialogs; those that change a protected sheet are refused there.
import type { ViewState } from "../state/view_store";
import { dataRangeOrWarn } from "./data_range";
import type { CalcAction } from "./types";

type Dialog = NonNullable<ViewState["dialog"]>;

function opener(dialog: Dialog, refusedWhenProtected: boolean): CalcAction {
  return { id: `open-${dialog}`, refusedWhenProtected, run: (ctl) => ctl.view.setState({ dialog }) };
}

/** Custom Sort opens on the selection or the current region, or says why there is nothing to sort. */
export const openMultiSort: CalcAction = {
  id: "open-multiSort",
  run(ctl) {
    const sortRange = dataRangeOrWarn(ctl);
    if (sortRange !== null) ctl.view.setState({ dialog: "multiSort", sortRange });
  },
};
export const openFillSeries = opener("fillSeries", true);
export const openCondFormat = opener("condFormat", false);
export const openValidation = opener("validation", false);
export const openPasteSpecial = opener("pasteSpecial", true);
export const openNameManager = opener("nameManager", false);
