// The grid's keyboard map: which action a key press runs. The first matching row wins; keys that
// belong to the shell (Mod+S, Mod+Z …) are left alone.
import type { CalcAction } from "./actions/types";
import { clearCells } from "./actions/clear_cells";
import { copySelection } from "./actions/copy_selection";
import { cycleSheet } from "./actions/cycle_sheet";
import { fillDown, fillRight, flashFill } from "./actions/fill_cells";
import { toggleColumnFilter } from "./actions/toggle_col_filter";
import { openFind } from "./actions/toggle_find";
import { focusNameBox } from "./actions/focus_name_box";
import { goEnd } from "./actions/go_end";
import { goHome } from "./actions/go_home";
import { insertDateTime } from "./actions/insert_date_time";
import { moveSelection } from "./actions/move_selection";
import { moveTab } from "./actions/move_tab";
import { pageMove } from "./actions/page_move";
import { pasteClipboard } from "./actions/paste_clipboard";
import { selectLines } from "./actions/select_lines";
import { selectUsed } from "./actions/select_used";
import { startEdit } from "./actions/start_edit";
import { toggleShowFormulas } from "./actions/toggle_show_formulas";
import { toggleStyleFlag } from "./actions/toggle_style_flag";

export interface KeyInput {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
  altKey: boolean;
}

// eslint-disable-next-line @typescript-eslint/no-explicit-any
export type Bound = { action: CalcAction<any>; arg: unknown };

export const ARROWS: Record<string, [number, number]> = {
  ArrowUp: [-1, 0],
  ArrowDown: [1, 0],
  ArrowLeft: [0, -1],
  ArrowRight: [0, 1],
};

export function gridKey(e: KeyInput): Bound | null {
  const mod = e.ctrlKey || e.metaKey;
  const key = e.key;
  const lower = key.length === 1 ? key.toLowerCase() : key;
  if (mod && (key === ";" || key === ":")) return { action: insertDateTime, arg: { time: e.shiftKey || key === ":" } };
  if (mod && (key === "`" || e.key === "Dead")) return key === "`" ? { action: toggleShowFormulas, arg: undefined } : null;
  if (mod && lower === "g") return { action: focusNameBox, arg: undefined };
  if (mod && lower === "a") return { action: selectUsed, arg: undefined };
  if (e.ctrlKey && !e.metaKey && (key === "PageDown" || key === "PageUp")) return { action: cycleSheet, arg: { back: key === "PageUp" } };
  // Shift with any of the moving keys grows the selection from its anchor instead.
  if (key === "Home") return { action: goHome, arg: { mod, extend: e.shiftKey } };
  if (key === "End") return { action: goEnd, arg: { mod, extend: e.shiftKey } };
  if (!mod && (key === "PageDown" || key === "PageUp")) return { action: pageMove, arg: { up: key === "PageUp", extend: e.shiftKey } };
  if (key === " " && !e.altKey && (e.shiftKey !== mod)) return { action: selectLines, arg: { rows: e.shiftKey } };
  if (mod && !e.shiftKey && (lower === "b" || lower === "i" || lower === "u")) {
    const flag = lower === "b" ? "bold" : lower === "i" ? "italic" : "underline";
    return { action: toggleStyleFlag, arg: { flag } };
  }
  if (mod && !e.shiftKey && (lower === "f" || lower === "h")) return { action: openFind, arg: { field: lower === "h" ? "replace" : "find" } };
  if (mod && e.shiftKey && lower === "l") return { action: toggleColumnFilter, arg: undefined };
  if (mod && !e.shiftKey && lower === "d") return { action: fillDown, arg: undefined };
  if (mod && !e.shiftKey && lower === "r") return { action: fillRight, arg: undefined };
  if (mod && !e.shiftKey && lower === "e") return { action: flashFill, arg: undefined };
  if (mod && lower === "c") return { action: copySelection, arg: undefined };
  if (mod && lower === "v") return { action: pasteClipboard, arg: { mode: "normal" } };
  if (key in ARROWS) {
    const [dRow, dCol] = ARROWS[key];
    return { action: moveSelection, arg: { dRow, dCol, extend: e.shiftKey, jump: mod } };
  }
  if (key === "Tab" && !mod) return { action: moveTab, arg: { back: e.shiftKey } };
  if (mod || e.altKey) return null;
  if (key === "Enter" || key === "F2") return { action: startEdit, arg: {} };
  if (key === "Backspace" || key === "Delete") return { action: clearCells, arg: undefined };
  if ([...key].length === 1) return { action: startEdit, arg: { text: key } };
  return null;
}
