// A cursor between two blocks that hold no text cursor of their own: after a table that ends the
// document, before one that starts it, between two tables. Typing or Enter there makes a paragraph.
import { Fragment, Slice, type Node, type ResolvedPos } from "prosemirror-model";
import { Plugin, Selection, TextSelection, type Command, type EditorState } from "prosemirror-state";
import type { Mappable } from "prosemirror-transform";
import { Decoration, DecorationSet, type EditorView } from "prosemirror-view";

/** Whether a text cursor can reach no place in `node` at the given edge. */
function closedAt(node: Node | null, end: boolean): boolean {
  for (let n = node; n !== null; n = end ? n.lastChild : n.firstChild) {
    if (n.isTextblock) return false;
    if (n.isAtom || n.isLeaf || n.type.spec.isolating) return true;
  }
  return true;
}

export class GapCursor extends Selection {
  constructor($pos: ResolvedPos) {
    super($pos, $pos);
  }

  /** A place between blocks where a paragraph could stand and no text cursor can go. */
  static valid($pos: ResolvedPos): boolean {
    const parent = $pos.parent;
    if (parent.inlineContent || parent.type.spec.tableRole === "table" || parent.type.spec.tableRole === "row") return false;
    const before = $pos.nodeBefore;
    const after = $pos.nodeAfter;
    if (before === null && after === null) return false;
    if (!closedAt(before, true) || !closedAt(after, false)) return false;
    return parent.contentMatchAt($pos.index()).defaultType?.isTextblock === true;
  }

  map(doc: Node, mapping: Mappable): Selection {
    const $pos = doc.resolve(mapping.map(this.head));
    return GapCursor.valid($pos) ? new GapCursor($pos) : Selection.near($pos);
  }

  content(): Slice {
    return Slice.empty;
  }

  eq(other: Selection): boolean {
    return other instanceof GapCursor && other.head === this.head;
  }

  toJSON(): { type: string; pos: number } {
    return { type: "vmGapCursor", pos: this.head };
  }

  static fromJSON(doc: Node, json: { pos: number }): Selection {
    return GapCursor.near(doc.resolve(json.pos));
  }

  /** The gap at a position, or the nearest ordinary selection where there is none. */
  static near($pos: ResolvedPos): Selection {
    return GapCursor.valid($pos) ? new GapCursor($pos) : Selection.near($pos);
  }
}

GapCursor.prototype.visible = false;
Selection.jsonID("vmGapCursor", GapCursor);

/** The document's start or end: a gap when a table (or another closed block) stands there. */
export function edgeSelection(doc: Node, end: boolean): Selection {
  const $edge = doc.resolve(end ? doc.content.size : 0);
  return GapCursor.valid($edge) ? new GapCursor($edge) : end ? Selection.atEnd(doc) : Selection.atStart(doc);
}

const ARROWS: Record<string, { dir: 1 | -1; side: "up" | "down" | "left" | "right" }> = {
  ArrowUp: { dir: -1, side: "up" },
  ArrowLeft: { dir: -1, side: "left" },
  ArrowDown: { dir: 1, side: "down" },
  ArrowRight: { dir: 1, side: "right" },
};

/** Off a text block's edge into the gap beyond the blocks that end there, or off a gap. */
function arrow(dir: 1 | -1, side: "up" | "down" | "left" | "right"): Command {
  return (state, dispatch, view) => {
    const sel = state.selection;
    if (sel instanceof GapCursor) {
      const next = Selection.findFrom(sel.$head, dir);
      if (next === null) return true;
      dispatch?.(state.tr.setSelection(next).scrollIntoView());
      return true;
    }
    if (!(sel instanceof TextSelection) || !sel.empty || view === undefined || !view.endOfTextblock(side)) return false;
    const $head = sel.$head;
    for (let depth = $head.depth; depth > 0; depth--) {
      const index = $head.index(depth - 1);
      const $pos = state.doc.resolve(dir > 0 ? $head.after(depth) : $head.before(depth));
      if (GapCursor.valid($pos)) {
        dispatch?.(state.tr.setSelection(new GapCursor($pos)).scrollIntoView());
        return true;
      }
      // Only the block that ends in this direction leads further out.
      if (dir > 0 ? index < $head.node(depth - 1).childCount - 1 : index > 0) return false;
    }
    return false;
  };
}

/** Before an input method writes at a gap, a paragraph is made for it to write into. */
function paragraphAtGap(view: EditorView): void {
  const { $head } = view.state.selection;
  const type = $head.parent.contentMatchAt($head.index()).defaultType;
  if (!type) return;
  const tr = view.state.tr.replace($head.pos, $head.pos, new Slice(Fragment.from(type.createAndFill()!), 0, 0));
  view.dispatch(tr.setSelection(TextSelection.create(tr.doc, $head.pos + 1)));
}

function drawGap(state: EditorState): DecorationSet | null {
  if (!(state.selection instanceof GapCursor)) return null;
  const mark = () => {
    const element = document.createElement("div");
    element.className = "vm-gap-cursor";
    element.setAttribute("data-testid", "writer-gap-cursor");
    return element;
  };
  return DecorationSet.create(state.doc, [Decoration.widget(state.selection.head, mark, { key: "gap-cursor" })]);
}

export function gapCursor(): Plugin {
  return new Plugin({
    props: {
      decorations: drawGap,
      handleKeyDown(view, event) {
        const key = ARROWS[event.key];
        if (key === undefined || event.shiftKey || event.altKey || event.ctrlKey || event.metaKey) return false;
        return arrow(key.dir, key.side)(view.state, view.dispatch, view);
      },
      handleClick(view, pos, event) {
        const $pos = view.state.doc.resolve(pos);
        if (!GapCursor.valid($pos)) return false;
        // A click on the table itself stays the table's.
        const inside = view.posAtCoords({ left: event.clientX, top: event.clientY });
        if (inside !== null && inside.inside >= 0) return false;
        view.dispatch(view.state.tr.setSelection(new GapCursor($pos)));
        return true;
      },
      handleDOMEvents: {
        beforeinput(view, event) {
          if ((event as InputEvent).inputType === "insertCompositionText" && view.state.selection instanceof GapCursor) paragraphAtGap(view);
          return false;
        },
      },
    },
  });
}
