// Paste in three modes: normal, values (the last copy's values text first) and transposed.
import { pasteEntries, transposeText } from "../ops/clipboard";
import { putEntries } from "../ops/commit";
import type { CellRange } from "../ops/a1";
import type { CellEntry } from "../../model";
import { appStore } from "../../store";
import type { CalcAction } from "./types";

export type PasteMode = "normal" | "values" | "transpose";

const TOAST: Record<PasteMode, string> = { normal: "calc.pasteRange", values: "calc.pasteValues", transpose: "calc.pasteTranspose" };
const FAILED = "Clipboard read unavailable in this context";

function boundsOf(entries: readonly CellEntry[]): CellRange {
  const rows = entries.map((e) => e.row);
  const cols = entries.map((e) => e.col);
  return { startRow: Math.min(...rows), startCol: Math.min(...cols), endRow: Math.max(...rows), endCol: Math.max(...cols) };
}

export const pasteClipboard: CalcAction<{ mode: PasteMode; text?: string }> = {
  id: "paste-clipboard",
  labelKey: "calc.pasteRange",
  async run(ctl, { mode, text: given }) {
    try {
      let text = given ?? (mode === "values" ? ctl.view.getState().copiedValues : "");
      if (text === "") text = await navigator.clipboard.readText();
      if (text === "") return;
      if (mode === "transpose") text = transposeText(text);
      const { anchor } = ctl.view.getState();
      const sheet = ctl.sheet();
      const entries = pasteEntries(sheet, text, anchor.row, anchor.col, ctl.workbook().formulaLocale ?? "en");
      if (entries.length > 0 && ctl.refuseArrayPart(boundsOf(entries))) return;
      await ctl.commitSheet(putEntries(sheet, entries));
      ctl.toast("success", TOAST[mode]);
    } catch {
      appStore.getState().pushToast("warning", FAILED);
    }
  },
};
