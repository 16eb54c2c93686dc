// Paste in three modes: normal, values (the last copy's values text first) and transposed. A
// normal paste of what this application copied brings the cells themselves; of a table another
// program copied, its cells' looks and merges.
import type { MergedRange } from "../../model";
import { pasteEntries, pasteHtmlTable, transposeText } from "../ops/clipboard";
import { rangeText, SHEET_COLS, SHEET_ROWS, type CellRange } from "../ops/a1";
import type { CellChange } from "../ops/cell_list";
import { withCellChanges } from "../ops/commit";
import { blockChanges, pasteRefusal, type CopiedBlock } from "../ops/paste_block";
import { copiedBlockFor } from "../state/app_clipboard";
import type { Controller } from "../state/controller";
import { appStore } from "../../store";
import { readClipboardContent } from "../../shell/clipboard";
import type { CalcAction } from "./types";

export type PasteMode = "normal" | "values" | "transpose";

const TOAST: Record<PasteMode, string> = { normal: "calc.pasteRange", values: "calc.pasteValues", transpose: "calc.pasteTranspose" };
const FAILED = "Clipboard read unavailable in this context";

function boundsOf(changes: readonly CellChange[]): CellRange {
  const rows = changes.map((e) => e.row);
  const cols = changes.map((e) => e.col);
  return { startRow: Math.min(...rows), startCol: Math.min(...cols), endRow: Math.max(...rows), endCol: Math.max(...cols) };
}

type Pasted = { changes: CellChange[]; range: CellRange; cut: boolean; merges?: MergedRange[] };

// Text read as typed, one entry per field; fields past the sheet's edge are left out.
function textChanges(ctl: Controller, text: string, mode: PasteMode, row0: number, col0: number): Pasted {
  const typed = pasteEntries(ctl.sheet(), mode === "transpose" ? transposeText(text) : text, row0, col0, ctl.workbook().formulaLocale ?? "en");
  const kept = typed.filter((e) => e.row < SHEET_ROWS && e.col < SHEET_COLS).map((e) => ({ row: e.row, col: e.col, entry: e }));
  return { changes: kept, range: boundsOf(kept), cut: kept.length < typed.length };
}

// A table with its looks and merges; null for HTML that holds none.
function htmlChanges(ctl: Controller, html: string, row0: number, col0: number): Pasted | null {
  const table = pasteHtmlTable(html, row0, col0, ctl.workbook().formulaLocale ?? "en");
  if (table === null) return null;
  const kept = table.entries.filter((e) => e.row < SHEET_ROWS && e.col < SHEET_COLS);
  const merges = table.merges.filter((m) => m.endRow < SHEET_ROWS && m.endCol < SHEET_COLS);
  return { changes: kept, range: boundsOf(kept), cut: kept.length < table.entries.length, merges };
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
 * (a webview may refuse the page's own read of text another program put there), `html` the HTML
 * beside it.
 */
export const pasteClipboard: CalcAction<{ mode: PasteMode; text?: string; clipboard?: string; html?: string }> = {
  id: "paste-clipboard",
  labelKey: "calc.pasteRange",
  async run(ctl, { mode, text: given, clipboard, html }) {
    try {
      let text: string | null = given ?? (mode === "values" ? ctl.view.getState().copiedValues : "");
      let block: CopiedBlock | null = null;
      if (text === "") {
        if (clipboard !== undefined) text = clipboard;
        else {
          // The ribbon's and the menus' paste read the HTML beside the text, as the key's paste event hands it over.
          const read = await readClipboardContent();
          text = read?.text ?? null;
          if (mode === "normal" && html === undefined && read?.html) html = read.html;
        }
        if (mode === "normal") block = copiedBlockFor(text);
        if (text === null && block === null) throw new Error(FAILED);
      }
      if (block === null && (text === null || text === "")) return;
      const at = ctl.selection();
      const table = block === null && mode === "normal" && given === undefined && html ? html : null;
      const one = (row: number, col: number): Pasted =>
        block !== null
          ? blockChanges(block, row, col)
          : ((table !== null ? htmlChanges(ctl, table, row, col) : null) ?? textChanges(ctl, text!, mode, row, col));
      // A larger block goes to the selection's top left, wherever in it the active cell stands.
      const { changes, range, cut, merges } = filled(one, at) ?? one(at.startRow, at.startCol);
      const sheet = ctl.sheet();
      const refusal = pasteRefusal(sheet, range);
      if (refusal !== null) {
        ctl.toast("warning", refusal.key, { range: refusal.range });
        return;
      }
      let next = withCellChanges(sheet, changes);
      if (merges !== undefined) {
        // The table's merges stand in for those it was pasted over.
        const inside = (m: MergedRange) => m.startRow >= range.startRow && m.endRow <= range.endRow && m.startCol >= range.startCol && m.endCol <= range.endCol;
        next = { ...next, merges: [...(next.merges ?? []).filter((m) => !inside(m)), ...merges] };
      }
      await ctl.commitSheet(next);
      // The pasted block is left selected, the active cell at its top left.
      ctl.select({ row: range.startRow, col: range.startCol }, { row: range.endRow, col: range.endCol });
      if (cut) ctl.toast("warning", "calc.pasteCut", { range: rangeText(range) });
      else ctl.toast("success", TOAST[mode]);
    } catch {
      appStore.getState().pushToast("warning", FAILED);
    }
  },
};
