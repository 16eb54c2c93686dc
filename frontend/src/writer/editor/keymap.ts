// The editor's own keys, in front of the library's base keymap.
import { baseKeymap, chainCommands } from "prosemirror-commands";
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

/**
 * Enter in a paragraph whose ending mark is a tracked change: the mark stays at the end of the
 * paragraph's text, with the second part; the first part ends in a plain mark.
 */
export const splitKeepingTrackedMark: Command = (state, dispatch, view) => {
  const { $from } = state.selection;
  const mark = $from.parent.attrs.markRevision;
  if (!mark || !$from.parent.isTextblock || $from.parent.type.spec.code) return false;
  const at = $from.before();
  const split = chainCommands(splitListItem(writerSchema.nodes.list_item), baseKeymap.Enter);
  return split(
    state,
    dispatch &&
      ((tr) => {
        const first = tr.doc.nodeAt(at);
        if (first?.isTextblock && first.attrs.markRevision === mark) {
          let second = -1;
          tr.doc.nodesBetween(at + first.nodeSize, Math.min(tr.doc.content.size, at + first.nodeSize + 4), (node, pos) => {
            if (second < 0 && node.isTextblock) second = pos;
            return second < 0;
          });
          const next = second >= 0 ? tr.doc.nodeAt(second) : null;
          // The part after the split has the mark copied or none.
          if (next && (next.attrs.markRevision == null || next.attrs.markRevision === mark)) {
            tr.setNodeMarkup(at, undefined, { ...first.attrs, markRevision: null });
            tr.setNodeMarkup(second, undefined, { ...next.attrs, markRevision: mark });
          }
        }
        dispatch(tr);
      }),
    view,
  );
};

/**
 * Backspace at the start of a paragraph, or Delete at its end, joining two paragraphs of which one
 * has a tracked ending mark: the joined paragraph ends where the second did, so it takes the
 * second one's mark.
 */
export const joinKeepingTrackedMark =
  (forward: boolean): Command =>
  (state, dispatch, view) => {
    const { $from, empty } = state.selection;
    if (!empty || !$from.parent.isTextblock || $from.parentOffset !== (forward ? $from.parent.content.size : 0)) return false;
    const edge = forward ? $from.after() : $from.before();
    const other = forward ? state.doc.resolve(edge).nodeAfter : state.doc.resolve(edge).nodeBefore;
    if (!other?.isTextblock || (!other.attrs.markRevision && !$from.parent.attrs.markRevision)) return false;
    const second = forward ? other : $from.parent;
    const start = forward ? $from.before() : edge - other.nodeSize;
    const join = forward ? baseKeymap.Delete : baseKeymap.Backspace;
    return join(
      state,
      dispatch &&
        ((tr) => {
          const joined = tr.doc.nodeAt(start);
          if (joined?.isTextblock && joined.content.size === other.content.size + $from.parent.content.size) {
            tr.setNodeMarkup(start, undefined, { ...joined.attrs, markRevision: second.attrs.markRevision ?? null });
          }
          dispatch(tr);
        }),
      view,
    );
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
    Enter: chainCommands(splitKeepingTrackedMark, splitListItem(writerSchema.nodes.list_item)),
    Backspace: joinKeepingTrackedMark(false),
    Delete: joinKeepingTrackedMark(true),
    Tab: chainCommands(goToNextCell(1), sinkItem),
    "Shift-Tab": chainCommands(goToNextCell(-1), liftItem),
  });
}
