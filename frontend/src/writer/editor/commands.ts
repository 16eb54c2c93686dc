// Editing commands of the text editor, as (state, dispatch) => boolean so the ribbon, menus and
// keys can share them.
import { setBlockType, toggleMark, wrapIn } from "prosemirror-commands";
import type { Attrs, MarkType, Node, NodeType } from "prosemirror-model";
import { Fragment, Slice } from "prosemirror-model";
import { NodeSelection, TextSelection, type Command, type EditorState } from "prosemirror-state";
import { liftListItem, sinkListItem, wrapInList } from "prosemirror-schema-list";
import { writerSchema } from "../schema/schema";

const n = writerSchema.nodes;
const m = writerSchema.marks;

/** Whether a mark is on: in the stored marks for a cursor, anywhere in the range otherwise. */
export function markActive(state: EditorState, type: MarkType): boolean {
  const { from, to, empty, $from } = state.selection;
  if (empty) return type.isInSet(state.storedMarks ?? $from.marks()) !== undefined;
  return state.doc.rangeHasMark(from, to, type);
}

/** Toggles a mark; superscript and subscript take each other's place. */
export function toggle(name: keyof typeof m): Command {
  const type = m[name];
  const other = name === "superscript" ? m.subscript : name === "subscript" ? m.superscript : null;
  if (other === null) return toggleMark(type);
  return (state, dispatch) => {
    if (!dispatch) return true;
    const { from, to, empty } = state.selection;
    const on = markActive(state, type);
    const tr = state.tr;
    if (empty) {
      tr.removeStoredMark(other);
      if (on) tr.removeStoredMark(type);
      else tr.addStoredMark(type.create());
    } else {
      tr.removeMark(from, to, other);
      if (on) tr.removeMark(from, to, type);
      else tr.addMark(from, to, type.create());
    }
    dispatch(tr);
    return true;
  };
}

/** Adds a mark over the selection, or stores it for the next typed text. */
export function addMark(type: MarkType, attrs: Attrs | null): Command {
  return (state, dispatch) => {
    const mark = type.create(attrs);
    const { from, to, empty } = state.selection;
    if (dispatch) {
      if (empty) dispatch(state.tr.addStoredMark(mark));
      else dispatch(state.tr.addMark(from, to, mark));
    }
    return true;
  };
}

/** Removes every mark except tracked changes from the selection or the stored marks. */
export const clearFormatting: Command = (state, dispatch) => {
  if (!dispatch) return true;
  const { from, to, empty } = state.selection;
  const tr = state.tr;
  for (const type of Object.values(m)) {
    if (type === m.revision) continue;
    if (empty) tr.removeStoredMark(type);
    else tr.removeMark(from, to, type);
  }
  if (empty) {
    const kept = (state.storedMarks ?? state.selection.$from.marks()).filter((mk) => mk.type === m.revision);
    tr.setStoredMarks(kept);
  }
  dispatch(tr);
  return true;
};

/** Sets the alignment of every paragraph and heading touched by the selection. */
export function setAlign(align: string): Command {
  return (state, dispatch) => {
    const { from, to } = state.selection;
    const tr = state.tr;
    state.doc.nodesBetween(from, to, (node, pos) => {
      if (node.type === n.paragraph || node.type === n.heading) {
        tr.setNodeMarkup(pos, undefined, { ...node.attrs, align });
        return false;
      }
      return true;
    });
    if (dispatch) dispatch(tr);
    return true;
  };
}

export type BlockStyle = "p" | "h1" | "h2" | "h3" | "quote";

export function setStyle(style: BlockStyle): Command {
  switch (style) {
    case "p":
      return setBlockType(n.paragraph);
    case "quote":
      return wrapIn(n.blockquote);
    default:
      return setBlockType(n.heading, { level: Number(style.slice(1)) });
  }
}

export const headingCommand = (level: number): Command => setBlockType(n.heading, { level });
export const paragraphCommand: Command = setBlockType(n.paragraph);
/** Wraps the selection in a list, whose items take the list's look over any named style of their own. */
function intoList(type: NodeType): Command {
  const wrap = wrapInList(type);
  return (state, dispatch, view) =>
    wrap(
      state,
      dispatch &&
        ((tr) => {
          const doc = tr.doc;
          doc.nodesBetween(tr.selection.from, tr.selection.to, (node, pos, parent) => {
            if (node.type === n.paragraph && node.attrs.styleName != null && parent?.type === n.list_item) {
              tr.setNodeMarkup(pos, undefined, { ...node.attrs, styleName: null });
            }
          });
          dispatch(tr);
        }),
      view,
    );
}

export const bulletList: Command = intoList(n.bullet_list);
export const orderedList: Command = intoList(n.ordered_list);
export const sinkItem: Command = sinkListItem(n.list_item);
export const liftItem: Command = liftListItem(n.list_item);

/** Replaces the selection with block nodes. */
export function insertBlocks(nodes: Node[], scroll = true): Command {
  return (state, dispatch) => {
    if (dispatch) {
      const tr =
        nodes.length === 1
          ? state.tr.replaceSelectionWith(nodes[0], false)
          : state.tr.replaceSelection(new Slice(Fragment.from(nodes), 0, 0));
      dispatch(scroll ? tr.scrollIntoView() : tr);
    }
    return true;
  };
}

/** The position range of the top-level block holding the selection's start. */
export function topBlockRange(state: EditorState): { index: number; from: number; to: number } | null {
  const $from = state.selection.$from;
  const index = $from.index(0);
  if (index >= state.doc.childCount) return null;
  let from = 0;
  for (let i = 0; i < index; i++) from += state.doc.child(i).nodeSize;
  return { index, from, to: from + state.doc.child(index).nodeSize };
}

/** Moves the cursor's top-level block one place up or down. */
export function moveBlock(dir: -1 | 1): Command {
  return (state, dispatch) => {
    const range = topBlockRange(state);
    if (range === null) return false;
    const target = range.index + dir;
    if (target < 0 || target >= state.doc.childCount) return false;
    if (dispatch) {
      const node = state.doc.child(range.index);
      const other = state.doc.child(target);
      const tr = state.tr.delete(range.from, range.to);
      const insertAt = dir < 0 ? range.from - other.nodeSize : range.from + other.nodeSize;
      tr.insert(insertAt, node);
      // Just inside the start of the moved block.
      tr.setSelection(TextSelection.near(tr.doc.resolve(Math.min(insertAt + 1, tr.doc.content.size))));
      dispatch(tr.scrollIntoView());
    }
    return true;
  };
}

/** Puts a copy of the cursor's top-level block right below it. */
export const duplicateBlock: Command = (state, dispatch) => {
  const range = topBlockRange(state);
  if (range === null) return false;
  if (dispatch) {
    const tr = state.tr.insert(range.to, state.doc.child(range.index));
    tr.setSelection(TextSelection.near(tr.doc.resolve(Math.min(range.to + 1, tr.doc.content.size))));
    dispatch(tr.scrollIntoView());
  }
  return true;
};

/** Deletes the cursor's top-level block; an only block becomes an empty paragraph. */
export const deleteBlock: Command = (state, dispatch) => {
  const range = topBlockRange(state);
  if (range === null) return false;
  if (dispatch) {
    const tr = state.tr;
    if (state.doc.childCount === 1) tr.replaceWith(range.from, range.to, n.paragraph.create());
    else tr.delete(range.from, range.to);
    dispatch(tr.scrollIntoView());
  }
  return true;
};

/** Selects the node at a position (used for atoms such as page breaks). */
export function selectNode(state: EditorState, pos: number) {
  return state.tr.setSelection(NodeSelection.create(state.doc, pos));
}
