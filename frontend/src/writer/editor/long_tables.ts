// A table of many rows is laid out by the browser as a whole on every change, its columns sized to
// fit every cell: at 100,000 rows each slice of Text → Table and each keystroke in the table cost
// a second. Top-level tables of LONG_TABLE_ROWS rows or more carry a class that sizes the columns
// from the first row instead. A long table with no cell spanning rows ("flat") is not laid out as a
// table at all: its rows become blocks of equal grid columns, a cell merged across a few columns
// spanning them, so a change lays out only the rows it
// touched, and rows far from view can skip layout (row_window.ts). Only the blocks a transaction
// touched are looked at again.
import { Plugin, PluginKey, type Transaction } from "prosemirror-state";
import { Decoration, DecorationSet } from "prosemirror-view";
import type { Node } from "prosemirror-model";

export const LONG_TABLE_ROWS = 500;
const LONG_TABLE_CLASS = "vm-writer-long-table";
const FLAT_TABLE_CLASS = "vm-writer-flat-table";
/** Names a long table among the editor's, for the row window's style rules. */
export const LONG_TABLE_ATTR = "data-vm-long";

/** The decoration's spec: an id unique among the editor's long tables, kept while the table lives. */
export interface LongTableSpec {
  id: number;
  /** Columns of a flat table; null when a cell spans rows or more than MAX_FLAT_SPAN columns. */
  columns: number | null;
}

const longKey = new PluginKey<DecorationSet>("longTables");

const isLong = (node: Node) => node.type.name === "table" && node.childCount >= LONG_TABLE_ROWS;

/** Cells spanning up to this many columns keep a table flat: the style sheet spans grid columns for them. */
export const MAX_FLAT_SPAN = 8;

/** The columns a row's cells take, or null when one spans rows or more than MAX_FLAT_SPAN columns. */
function flatRow(row: Node): number | null {
  let columns = 0;
  for (let i = 0; i < row.childCount; i++) {
    const { colspan, rowspan } = row.child(i).attrs;
    if (rowspan !== 1 || !(colspan >= 1 && colspan <= MAX_FLAT_SPAN)) return null;
    columns += colspan;
  }
  return columns;
}

function flatRows(table: Node, from: number, to: number, columns: number): boolean {
  for (let r = from; r < to; r++) if (flatRow(table.child(r)) !== columns) return false;
  return true;
}

const flatCache = new WeakMap<Node, number | null>();

/**
 * The column count of a table whose rows all take the same number of columns and whose cells span
 * no rows and at most MAX_FLAT_SPAN columns; null otherwise. Given the table's previous version, only the rows that are not the same nodes
 * are read again, so a keystroke in a long table does not walk all its cells.
 */
export function flatColumns(table: Node, previous?: Node): number | null {
  const known = flatCache.get(table);
  if (known !== undefined) return known;
  const before = previous === undefined ? undefined : flatCache.get(previous);
  let columns: number | null = null;
  if (previous !== undefined && before != null) {
    let start = 0;
    const last = Math.min(previous.childCount, table.childCount);
    while (start < last && previous.child(start) === table.child(start)) start++;
    let endOld = previous.childCount;
    let endNew = table.childCount;
    while (endOld > start && endNew > start && previous.child(endOld - 1) === table.child(endNew - 1)) {
      endOld--;
      endNew--;
    }
    if (flatRows(table, start, endNew, before)) columns = before;
  }
  // A new table, or one whose column count changed: all rows are read.
  if (columns === null && table.childCount > 0) {
    const first = flatRow(table.child(0));
    if (first !== null && flatRows(table, 1, table.childCount, first)) columns = first;
  }
  flatCache.set(table, columns);
  return columns;
}

function mark(pos: number, node: Node, id: number, columns: number | null): Decoration {
  const spec: LongTableSpec = { id, columns };
  const attrs: Record<string, string> =
    columns === null
      ? { class: LONG_TABLE_CLASS, [LONG_TABLE_ATTR]: String(id) }
      : { class: `${LONG_TABLE_CLASS} ${FLAT_TABLE_CLASS}`, [LONG_TABLE_ATTR]: String(id), style: `--vm-table-columns: ${columns}` };
  return Decoration.node(pos, pos + node.nodeSize, attrs, spec);
}

/** The top-level blocks the transaction's changes reach in its new document, by start position. */
function touchedBlocks(tr: Transaction): Map<number, Node> {
  // Nodes are kept from the walk: looking each up again by position walked the document's children
  // once per block, which a slice of thousands of appended blocks made quadratic.
  const touched = new Map<number, Node>();
  const doc = tr.doc;
  const size = doc.content.size;
  tr.mapping.maps.forEach((map, i) => {
    const rest = tr.mapping.slice(i + 1);
    map.forEach((_a, _b, start, end) => {
      const from = Math.min(size, rest.map(start, -1));
      const to = Math.min(size, rest.map(end, 1));
      const $from = doc.resolve(from);
      let pos = $from.depth > 0 ? $from.before(1) : from;
      for (let index = $from.index(0); index < doc.childCount && pos <= to; index++) {
        const node = doc.child(index);
        touched.set(pos, node);
        pos += node.nodeSize;
      }
    });
  });
  return touched;
}

/** The long-table marks of a state: one per long top-level table, its spec a LongTableSpec. */
export const longTableMarks = (state: import("prosemirror-state").EditorState) => longKey.getState(state);

export function longTables(): Plugin<DecorationSet> {
  return new Plugin<DecorationSet>({
    key: longKey,
    state: {
      init(_, state) {
        const marks: Decoration[] = [];
        state.doc.forEach((node, pos) => {
          if (isLong(node)) marks.push(mark(pos, node, marks.length, flatColumns(node)));
        });
        return DecorationSet.create(state.doc, marks);
      },
      apply(tr, set) {
        if (!tr.docChanged) return set;
        // The table each mark stood on before the change, to read only the rows that changed.
        const before = new Map<number, Node>();
        for (const d of set.find()) {
          const node = tr.before.nodeAt(d.from);
          if (node) before.set((d.spec as LongTableSpec).id, node);
        }
        let next = set.map(tr.mapping, tr.doc);
        for (const [pos, node] of touchedBlocks(tr)) {
          const had = next.find(pos, pos + node.nodeSize).filter((d) => d.from === pos && d.to === pos + node.nodeSize);
          if (!isLong(node)) {
            if (had.length > 0) next = next.remove(had);
            continue;
          }
          const old = had[0]?.spec as LongTableSpec | undefined;
          const columns = flatColumns(node, old === undefined ? undefined : before.get(old.id));
          if (old !== undefined && old.columns === columns) continue;
          let id = old?.id;
          if (id === undefined) {
            const taken = new Set(next.find().map((d) => (d.spec as LongTableSpec).id));
            for (id = 0; taken.has(id); id++);
          }
          next = next.remove(had).add(tr.doc, [mark(pos, node, id, columns)]);
        }
        return next;
      },
    },
    props: {
      decorations: (state) => longKey.getState(state),
    },
  });
}
