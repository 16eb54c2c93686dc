// Paste in three modes: normal, values (the last copy's values text first) and transposed. A
// normal paste of what this application copied brings the cells themselves.
import { pasteEntries, transposeText } from "../ops/clipboard";
import { rangeText, SHEET_COLS, SHEET_ROWS, type CellRange } from "../ops/a1";
import type { CellChange } from "../ops/cell_list";
import { withCellChanges } from "../ops/commit";
import { blockChanges, pasteRefusal, type CopiedBlock } from "../ops/paste_block";
import { copiedBlockFor } from "../state/app_clipboard";
import type { Controller } from "../state/controller";
import { appStore } from "../../store";
import { readClipboardText } from "../../shell/clipboard";
import type { CalcAction } from "./types";

export type PasteMode = "normal" | "values" | "transpose";

const TOAST: Record<PasteMode, string> = { normal: "calc.pasteRange", values: "calc.pasteValues", transpose: "calc.pasteTranspose" };
const FAILED = "Clipboard read unavailable in this context";

function boundsOf(changes: readonly CellChange[]): CellRange {
  const rows = changes.map((e) => e.row);
  const cols = changes.map((e) => e.col);
  return { startRow: Math.min(...rows), startCol: Math.min(...cols), endRow: Math.max(...rows), endCol: Math.max(...cols) };
}

type Pasted = { changes: CellChange[]; range: CellRange; cut: boolean };

// Text read as typed, one entry per field; fields past the sheet's edge are left out.
function textChanges(ctl: Controller, text: string, mode: PasteMode, row0: number, col0: number): Pasted {
  const typed = pasteEntries(ctl.sheet(), mode === "transpose" ? transposeText(text) : text, row0, col0, ctl.workbook().formulaLocale ?? "en");
  const kept = typed.filter((e) => e.row < SHEET_ROWS && e.col < SHEET_COLS).map((e) => ({ row: e.row, col: e.col, entry: e }));
  return { changes: kept, range: boundsOf(kept), cut: kept.length < typed.length };
}

// Past this many cells a single cell pasted over a selection goes to its active cell alone: a whole
// column would otherwise be filled a million times over.
const FILL_LIMIT = 100_000;

/** One cell pasted over a larger selection fills all of it, each copy moved to its own cell. */
function filled(one: (row: number, col: number) => Pasted, at: CellRange): Pasted | null {
  const rows = at.endRow - at.startRow + 1;
  const cols = at.endCol - at.startCol + 1;
  if (rows * cols < 2 || rows * cols > FILL_LIMIT) return null;
  const first = one(at.startRow, at.startCol);
  if (first.changes.length !== 1 || first.cut) return null;
  const changes: CellChange[] = [];
  for (let row = at.startRow; row <= at.endRow; row++) {
    for (let col = at.startCol; col <= at.endCol; col++) changes.push(...one(row, col).changes);
  }
  return { changes, range: { ...at }, cut: false };
}

/**
 * `text`: pasted as typed. `clipboard`: the system clipboard's text as a paste event handed it over
 * (a webview may refuse the page's own read of text another program put there).
 */
export const pasteClipboard: CalcAction<{ mode: PasteMode; text?: string; clipboard?: string }> = {
  id: "paste-clipboard",
  labelKey: "calc.pasteRange",
  async run(ctl, { mode, text: given, clipboard }) {
    try {
      let text: string | null = given ?? (mode === "values" ? ctl.view.getState().copiedValues : "");
      let block: CopiedBlock | null = null;
      if (text === "") {
        text = clipboard ?? (await readClipboardText());
        if (mode === "normal") block = copiedBlockFor(text);
        if (text === null && block === null) throw new Error(FAILED);
      }
      if (block === null && (text === null || text === "")) return;
      const at = ctl.selection();
      const one = (row: number, col: number): Pasted => (block !== null ? blockChanges(block, row, col) : textChanges(ctl, text!, mode, row, col));
      // A larger block goes to the selection's top left, wherever in it the active cell stands.
      const { changes, range, cut } = filled(one, at) ?? one(at.startRow, at.startCol);
      const sheet = ctl.sheet();
      const refusal = pasteRefusal(sheet, range);
      if (refusal !== null) {
        ctl.toast("warning", refusal.key, { range: refusal.range });
        return;
      }
      await ctl.commitSheet(withCellChanges(sheet, changes));
      // The pasted block is left selected, the active cell at its top left.
      ctl.select({ row: range.startRow, col: range.startCol }, { row: range.endRow, col: range.endCol });
      if (cut) ctl.toast("warning", "calc.pasteCut", { range: rangeText(range) });
      else ctl.toast("success", TOAST[mode]);
    } catch {
      appStore.getState().pushToast("warning", FAILED);
    }
  },
};
