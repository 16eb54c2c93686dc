// The active cell's formula text to the clipboard.
import { activeEntry } from "../state/controller";
import type { CalcAction } from "./types";
import { writeClipboardText } from "../../shell/clipboard";

export const copyFormula: CalcAction = {
  id: "copy-formula",
  labelKey: "calc.copyFormula",
  async run(ctl) {
    const e = activeEntry(ctl);
    const text = e ? (e.raw.trim().startsWith("=") ? e.raw.trim() : (e.formula ?? "")) : "";
    if (text === "") return;
    try {
      await writeClipboardText(text);
    } catch {
      // Nothing more to do when the clipboard refuses.
    }
    ctl.toast("success", "calc.copiedFormula");
  },
};
