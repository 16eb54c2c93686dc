// Mod+C, the ribbon's Copy TSV and the menu's Copy: display texts to the system clipboard, and an
// internal copy (values text, entries) for paste values and paste special.
import { entryAt } from "../ops/cell_index";
import { a1Text } from "../ops/a1";
import { copyHtml, copyText, valuesText } from "../ops/clipboard";
import { mergesIn } from "../ops/paste_block";
import type { CellEntry } from "../../model";
import type { CalcAction } from "./types";
import { text as uiText } from "../state/texts";
import { appStore } from "../../store";
import { rememberCopy } from "../state/app_clipboard";
import { writeClipboardText } from "../../shell/clipboard";

export const copySelection: CalcAction = {
  id: "copy-selection",
  labelKey: "calc.copyRange",
  async run(ctl) {
    const sheet = ctl.sheet();
    const range = ctl.selection();
    const cells: CellEntry[] = [];
    for (let r = range.startRow; r <= range.endRow; r++) {
      for (let c = range.startCol; c <= range.endCol; c++) {
        const e = entryAt(sheet, r, c);
        if (e) cells.push(structuredClone(e));
      }
    }
    const locale = ctl.workbook().formulaLocale ?? "en";
    ctl.view.setState({ clipboard: { range: { ...range }, cells }, copiedValues: valuesText(sheet, range, locale) });
    const text = copyText(sheet, range, locale);
    rememberCopy(text, { range: { ...range }, cells, merges: mergesIn(sheet, range) });
    try {
      await writeClipboardText(text, copyHtml(sheet, range, locale));
      const label = `${a1Text(range.startRow, range.startCol)}:${a1Text(range.endRow, range.endCol)}`;
      appStore.getState().pushToast("success", `${uiText("calc.copyRange")} (${label})`);
    } catch {
      rememberCopy(text, { range: { ...range }, cells, merges: mergesIn(sheet, range) }, false);
      appStore.getState().pushToast("info", text.slice(0, 80));
    }
  },
};
