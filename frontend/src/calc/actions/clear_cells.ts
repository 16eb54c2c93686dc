// Backspace and Delete on the grid, and the menu's Clear Contents: entries of the selection removed.
import { clearRange } from "../ops/commit";
import type { CalcAction } from "./types";

export const clearCells: CalcAction = {
  id: "clear-cells",
  refusedWhenProtected: true,
  run(ctl) {
    if (ctl.refuseArrayPart(ctl.selection())) return;
    void ctl.commitSheet(clearRange(ctl.sheet(), ctl.selection()));
  },
};

/** The context menu's variant, which a protected sheet does not refuse. */
export const clearContents: CalcAction = {
  id: "clear-contents",
  labelKey: "calc.clearContents",
  run(ctl) {
    if (ctl.refuseArrayPart(ctl.selection())) return;
    void ctl.commitSheet(clearRange(ctl.sheet(), ctl.selection()));
  },
};
