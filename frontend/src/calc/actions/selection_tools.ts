// The context menu's tools on the selection.
import { flipSign as flip, freezeFormulaValues, roundSelection, selectionToMarkdown, transposeInPlace } from "../tools/selection_tools";
import type { CalcAction } from "./types";
import { writeClipboardText } from "../../shell/clipboard";

export const flipSign: CalcAction = {
  id: "flip-sign",
  labelKey: "calc.flipSign",
  refusedWhenProtected: true,
  run(ctl) {
    const r = flip(ctl.sheet(), ctl.selection());
    if (r.changedCount === 0) return ctl.toast("info", "calc.flipSignEmpty");
    void ctl.commitSheet(r.sheet);
    ctl.toast("success", "calc.flipSignDone", { count: r.changedCount });
  },
};

export const roundTwo: CalcAction = {
  id: "round-two",
  labelKey: "calc.roundTwoDec",
  refusedWhenProtected: true,
  run(ctl) {
    const r = roundSelection(ctl.sheet(), ctl.selection(), 2);
    if (r.changedCount === 0) return ctl.toast("info", "calc.roundTwoDecEmpty");
    void ctl.commitSheet(r.sheet);
    ctl.toast("success", "calc.roundTwoDecDone", { count: r.changedCount });
  },
};

export const freezeValues: CalcAction = {
  id: "freeze-values",
  labelKey: "calc.freezeValues",
  refusedWhenProtected: true,
  run(ctl) {
    const r = freezeFormulaValues(ctl.sheet(), ctl.selection());
    if (r.frozenCount === 0) return ctl.toast("info", "calc.freezeValuesEmpty");
    void ctl.commitSheet(r.sheet);
    ctl.toast("success", "calc.freezeValuesDone", { count: r.frozenCount });
  },
};

export const transposeSelection: CalcAction = {
  id: "transpose-selection",
  labelKey: "calc.transposeSel",
  refusedWhenProtected: true,
  run(ctl) {
    const sel = ctl.selection();
    const r = transposeInPlace(ctl.sheet(), sel);
    if (r.movedCount === 0) return ctl.toast("info", "calc.transposeHint");
    void ctl.commitSheet(r.sheet);
    ctl.select({ row: sel.startRow, col: sel.startCol }, { row: r.nextEndRow, col: r.nextEndCol });
    ctl.toast("success", "calc.transposeDone", { count: r.movedCount });
  },
};

export const copyMarkdown: CalcAction = {
  id: "copy-markdown",
  labelKey: "calc.copyMarkdown",
  async run(ctl) {
    const text = selectionToMarkdown(ctl.sheet(), ctl.selection(), ctl.workbook().formulaLocale ?? "en");
    if (text === "") return;
    try {
      await writeClipboardText(text);
      ctl.toast("success", "calc.copiedMarkdown");
    } catch {
      // The clipboard refused (no permission): nothing was copied, so nothing is claimed.
    }
  },
};
