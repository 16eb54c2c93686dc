// Merge or unmerge the selection; every entry of the block stays.
import { toggleMerge as toggled } from "../format/merge";
import type { CalcAction } from "./types";

export const toggleMerge: CalcAction = {
  id: "toggle-merge",
  labelKey: "calc.mergeCells",
  run(ctl) {
    const sheet = ctl.sheet();
    const merges = sheet.merges ?? [];
    const next = toggled(merges, ctl.selection());
    if (next.length === merges.length && next.every((m, i) => m === merges[i])) return;
    ctl.changeSheet({ ...sheet, merges: next });
  },
};
