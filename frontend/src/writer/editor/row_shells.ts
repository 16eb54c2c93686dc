// Rows of a long flat table that are not shown (row_window.ts) are drawn as empty shells: a row with
// its cells, paragraphs and text is a dozen DOM nodes and view descriptions, and at 100,000 rows
// keeping them all alive made every slice of Text → Table pay for copying them in garbage
// collection. A row is drawn whole ("full") inside the row window, where it holds the selection, and
// while the page prints.
//
// Which rows are full is not told to the editor by decorations: a decoration per full row made
// each redraw of the table compare every row against all of them (tens of milliseconds at a few
// hundred). The rows whose state changes are instead marked for a redraw one by one.
import { DOMSerializer, type Node } from "prosemirror-model";
import type { Decoration, EditorView, NodeView, NodeViewConstructor } from "prosemirror-view";
import { longTableMarks, type LongTableSpec } from "./long_tables";

/** Rows `from` to `to`, both included, 0-based. */
export interface RowSpan {
  from: number;
  to: number;
}

/** Marks the decoration of a row holding the selection, which is always drawn full. */
export const EDITING_ROW = "vmEditingRow";

const shells = new WeakSet<Element>();

/** Whether the row element is drawn as an empty shell. */
export const isShell = (row: Element) => shells.has(row);

const editing = (outer: readonly Decoration[]) => outer.some((d) => (d.spec as Record<string, unknown>)[EDITING_ROW] === true);

/** Where a table's window rows stand in one version of the table. */
interface WindowPlace {
  table: Node;
  window: RowSpan;
  from: number;
  to: number;
}

/** The full rows of one editor's long flat tables, by the table's id. */
export class RowShells {
  private readonly windows = new Map<number, RowSpan>();
  private readonly places = new Map<number, WindowPlace>();
  printing = false;

  window(id: number): RowSpan | undefined {
    return this.windows.get(id);
  }

  setWindow(id: number, window: RowSpan | null) {
    if (window === null) this.windows.delete(id);
    else this.windows.set(id, window);
    this.places.delete(id);
  }

  /** Whether the row at `offset` inside `table` (offset 0 = its first row) lies in the table's window. */
  inWindow(id: number, table: Node, offset: number): boolean {
    const window = this.windows.get(id);
    if (window === undefined) return false;
    let place = this.places.get(id);
    if (place === undefined || place.table !== table || place.window !== window) {
      // Once per version of the table: a slice of rows makes all its new rows ask.
      let from = -1;
      let to = -1;
      let pos = 0;
      for (let r = 0; r < table.childCount && r <= window.to; r++) {
        if (r === window.from) from = pos;
        pos += table.child(r).nodeSize;
        if (r === window.to || r === table.childCount - 1) to = pos;
      }
      place = { table, window, from, to };
      this.places.set(id, place);
    }
    return place.from >= 0 && offset >= place.from && offset < place.to;
  }

  /** The table of a long flat table mark holding `pos`. */
  static flatTableAt(view: EditorView, pos: number): { id: number; table: Node; start: number } | null {
    const marks = longTableMarks(view.state);
    if (marks === undefined) return null;
    for (const d of marks.find(pos, pos)) {
      const spec = d.spec as LongTableSpec;
      if (spec.columns === null || d.from >= pos || d.to <= pos) continue;
      const table = view.state.doc.nodeAt(d.from);
      if (table !== null) return { id: spec.id, table, start: d.from + 1 };
    }
    return null;
  }
}

function fullRow(node: Node, byEditing: boolean): NodeView {
  const toDOM = node.type.spec.toDOM!;
  const { dom, contentDOM } = DOMSerializer.renderSpec(document, toDOM(node));
  let current = node;
  return {
    dom,
    contentDOM,
    // A row drawn full only for the selection goes back to a shell once the selection leaves it.
    update(next, outer) {
      if (!next.sameMarkup(current) || (byEditing && !editing(outer))) return false;
      current = next;
      return true;
    },
  };
}

function shellRow(node: Node): NodeView {
  const dom = document.createElement("tr");
  shells.add(dom);
  let current = node;
  return {
    dom,
    update(next, outer) {
      if (!next.sameMarkup(current) || editing(outer)) return false;
      current = next;
      return true;
    },
  };
}

/**
 * The row view builder: rows of long flat tables as shells unless full; every other row, and a row
 * whose place cannot be told, is drawn by the editor as usual.
 */
export function rowViews(shellsOf: (view: EditorView) => RowShells | undefined): NodeViewConstructor {
  return (node, view, getPos, outer) => {
    const rows = shellsOf(view);
    const pos = getPos();
    if (rows === undefined || pos === undefined) return null as unknown as NodeView;
    const flat = RowShells.flatTableAt(view, pos);
    if (flat === null) return null as unknown as NodeView;
    if (rows.printing || editing(outer)) return fullRow(node, !rows.printing && !rows.inWindow(flat.id, flat.table, pos - flat.start));
    return rows.inWindow(flat.id, flat.table, pos - flat.start) ? fullRow(node, false) : shellRow(node);
  };
}

interface Redrawable {
  markDamage?(damage: number): void;
}
/** The editor's "structure changed" damage: the view is built anew on the next update. */
const REBUILD = 4;

/**
 * Has the editor draw the given row elements again, through the row view builder. There is no
 * public way to ask for a node's view to be rebuilt when neither the node nor its decorations
 * changed, so the row's view description is marked as the editor marks it after a foreign DOM
 * change. Returns false when the editor offers no such mark.
 */
export function redrawRows(rows: Iterable<Element>): boolean {
  let any = false;
  for (const row of rows) {
    const desc = (row as Element & { pmViewDesc?: Redrawable }).pmViewDesc;
    if (typeof desc?.markDamage !== "function") return false;
    desc.markDamage(REBUILD);
    any = true;
  }
  return any;
}
