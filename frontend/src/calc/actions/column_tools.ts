// The Data tab's column tools on the active column, and the clean-ups of the selection or current region.
import { removeBlankRows as dropBlanks } from "../tools/blank_rows";
import { cleanColumnText, highlightDuplicates as highlight, removeDuplicateRows, splitColumnText, type CleanMode } from "../tools/columns";
import { autoFitAllColumns } from "../tools/selection_tools";
import { headerRows } from "../tools/sort";
import { dataRangeOrWarn } from "./data_range";
import type { CalcAction } from "./types";

const activeCol = (ctl: Parameters<CalcAction["run"]>[0]) => ctl.view.getState().anchor.col;

export const removeDuplicates: CalcAction = {
  id: "remove-duplicates",
  labelKey: "calc.removeDuplicates",
  run(ctl) {
    const range = dataRangeOrWarn(ctl);
    if (range === null) return;
    const sheet = ctl.sheet();
    const r = removeDuplicateRows(sheet, range, headerRows(sheet, range, activeCol(ctl)));
    if (r.removed > 0) void ctl.commitSheet(r.sheet);
    ctl.toast("info", "calc.duplicatesRemoved", { count: r.removed });
  },
};

export const highlightDuplicates: CalcAction = {
  id: "highlight-duplicates",
  labelKey: "calc.highlightDups",
  run(ctl) {
    const r = highlight(ctl.sheet(), activeCol(ctl));
    if (r.duplicateCount === 0) {
      ctl.toast("info", "calc.noDuplicatesFound");
      return;
    }
    void ctl.commitSheet(r.sheet);
    ctl.toast("success", "calc.duplicatesHighlighted", { count: r.duplicateCount });
  },
};

export const splitColumns: CalcAction = {
  id: "split-columns",
  labelKey: "calc.splitColumns",
  run(ctl) {
    const r = splitColumnText(ctl.sheet(), activeCol(ctl));
    if (r.splitRows === 0) {
      ctl.toast("info", "calc.splitNothing");
      return;
    }
    void ctl.commitSheet(r.sheet);
    ctl.toast("success", "calc.splitDone", { count: r.splitRows });
  },
};

export const cleanText: CalcAction<{ mode: CleanMode }> = {
  id: "clean-text",
  labelKey: "calc.cleanText",
  refusedWhenProtected: true,
  run(ctl, { mode }) {
    const r = cleanColumnText(ctl.sheet(), activeCol(ctl), mode);
    if (r.changedCount === 0) {
      ctl.toast("info", "calc.cleanTextEmpty");
      return;
    }
    void ctl.commitSheet(r.sheet);
    ctl.toast("success", "calc.cleanTextDone", { count: r.changedCount });
  },
};

export const removeBlankRows: CalcAction = {
  id: "remove-blank-rows",
  labelKey: "calc.removeBlanks",
  refusedWhenProtected: true,
  run(ctl) {
    const range = dataRangeOrWarn(ctl);
    if (range === null) return;
    const r = dropBlanks(ctl.sheet(), range);
    if (r.removedCount === 0) {
      ctl.toast("info", "calc.noBlankRows");
      return;
    }
    void ctl.commitSheet(r.sheet);
    ctl.toast("success", "calc.removedBlankRows", { count: r.removedCount });
  },
};

export const autoFitColumns: CalcAction = {
  id: "auto-fit-columns",
  labelKey: "calc.autoFitCols",
  run(ctl) {
    const r = autoFitAllColumns(ctl.sheet());
    if (r.fittedCount === 0) return;
    ctl.changeSheet(r.sheet);
    ctl.toast("success", "calc.autoFitAllDone", { count: r.fittedCount });
  },
};
