// The editor's own keys, in front of the library's base keymap.
import { chainCommands } from "prosemirror-commands";
import { keymap } from "prosemirror-keymap";
import { splitListItem } from "prosemirror-schema-list";
import { Selection, TextSelection, type Command, type Plugin } from "prosemirror-state";
import { goToNextCell } from "prosemirror-tables";
import { writerSchema } from "../schema/schema";
import { edgeSelection } from "./gap_cursor";
import { bulletList, duplicateBlock, headingCommand, liftItem, moveBlock, paragraphCommand, sinkItem, toggle } from "./commands";

export interface KeymapHooks {
  /** Block moves and duplicates are refused while the document is locked. */
  locked: () => boolean;
  toggleFind: () => void;
  undo: () => void;
  redo: () => void;
}

const unlessLocked =
  (hooks: KeymapHooks, command: Command): Command =>
  (state, dispatch, view) =>
    hooks.locked() ? true : command(state, dispatch, view);

/**
 * To the start or end of the document, extending the selection with Shift. The browser's own move
 * stops at the last block it lays out, and blocks far from the view are not laid out.
 */
const toEdge =
  (end: boolean, extend: boolean): Command =>
  (state, dispatch) => {
    // Past a table that ends (or starts) the document, where typing makes a paragraph.
    const edge = extend ? (end ? Selection.atEnd(state.doc) : Selection.atStart(state.doc)) : edgeSelection(state.doc, end);
    const selection = extend ? TextSelection.between(state.selection.$anchor, edge.$head) : edge;
    dispatch?.(state.tr.setSelection(selection).scrollIntoView());
    return true;
  };

export function editorKeymap(hooks: KeymapHooks): Plugin {
  return keymap({
    "Mod-z": () => (hooks.undo(), true),
    "Mod-y": () => (hooks.redo(), true),
    "Shift-Mod-z": () => (hooks.redo(), true),
    "Mod-b": toggle("strong"),
    "Mod-i": toggle("em"),
    "Mod-u": toggle("underline"),
    "Mod-1": headingCommand(1),
    "Mod-2": headingCommand(2),
    "Mod-3": headingCommand(3),
    "Mod-0": paragraphCommand,
    "Shift-Mod-l": bulletList,
    "Alt-ArrowUp": unlessLocked(hooks, moveBlock(-1)),
    "Alt-ArrowDown": unlessLocked(hooks, moveBlock(1)),
    "Shift-Alt-ArrowDown": unlessLocked(hooks, duplicateBlock),
    "Mod-f": () => {
      hooks.toggleFind();
      return true;
    },
    "Mod-Home": toEdge(false, false),
    "Mod-End": toEdge(true, false),
    "Shift-Mod-Home": toEdge(false, true),
    "Shift-Mod-End": toEdge(true, true),
    Enter: splitListItem(writerSchema.nodes.list_item),
    Tab: chainCommands(goToNextCell(1), sinkItem),
    "Shift-Tab": chainCommands(goToNextCell(-1), liftItem),
  });
}
