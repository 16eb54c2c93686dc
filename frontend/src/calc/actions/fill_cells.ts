// Mod+D, Mod+R and Mod+E: fill down, fill right and flash fill of the selection.
import { fillDown as down, fillRight as right } from "../tools/fill_down";
import { flashFill as flash } from "../tools/flash_fill";
import type { CalcAction } from "./types";

export const fillDown: CalcAction = {
  id: "fill-down",
  labelKey: "calc.fillDown",
  refusedWhenProtected: true,
  run(ctl) {
    if (ctl.refuseArrayPart(ctl.selection())) return;
    const next = down(ctl.sheet(), ctl.selection());
    if (next === null) return;
    void ctl.commitSheet(next);
    ctl.toast("info", "calc.fillDownDone");
  },
};

export const fillRight: CalcAction = {
  id: "fill-right",
  labelKey: "calc.fillRight",
  refusedWhenProtected: true,
  run(ctl) {
    if (ctl.refuseArrayPart(ctl.selection())) return;
    const next = right(ctl.sheet(), ctl.selection());
    if (next === null) return;
    void ctl.commitSheet(next);
    ctl.toast("info", "calc.fillRightDone");
  },
};

export const flashFill: CalcAction = {
  id: "flash-fill",
  labelKey: "calc.flashFill",
  refusedWhenProtected: true,
  run(ctl) {
    const { anchor } = ctl.view.getState();
    const r = flash(ctl.sheet(), anchor.row, anchor.col);
    if (r.filledCount === 0) {
      ctl.toast("info", "calc.flashFillNoPattern");
      return;
    }
    void ctl.commitSheet(r.sheet);
    ctl.toast("success", "calc.flashFillDone", { count: r.filledCount });
  },
};
