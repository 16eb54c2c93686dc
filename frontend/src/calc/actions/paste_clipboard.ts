// Paste in three modes: normal, values (the last copy's values text first) and transposed.
import { pasteEntries, transposeText } from "../ops/clipboard";
import { putEntries } from "../ops/commit";
import { appStore } from "../../store";
import type { CalcAction } from "./types";

export type PasteMode = "normal" | "values" | "transpose";

const TOAST: Record<PasteMode, string> = { normal: "calc.pasteRange", values: "calc.pasteValues", transpose: "calc.pasteTranspose" };
const FAILED = "Clipboard read unavailable in this context";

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
      await ctl.commitSheet(putEntries(sheet, pasteEntries(sheet, text, anchor.row, anchor.col, ctl.workbook().formulaLocale ?? "en")));
      ctl.toast("success", TOAST[mode]);
    } catch {
      appStore.getState().pushToast("warning", FAILED);
    }
  },
};
