// A table of many rows is laid out by the browser as a whole on every change, its columns sized to
// fit every cell: at 100,000 rows each slice of Text → Table and each keystroke in the table cost
// a second. Top-level tables of LONG_TABLE_ROWS rows or more carry a class that sizes the columns
// from the first row instead. Only the blocks a transaction touched are looked at again.
import { Plugin, PluginKey, type Transaction } from "prosemirror-state";
import { Decoration, DecorationSet } from "prosemirror-view";
import type { Node } from "prosemirror-model";

export const LONG_TABLE_ROWS = 500;
const LONG_TABLE_CLASS = "vm-writer-long-table";

const longKey = new PluginKey<DecorationSet>("longTables");

const isLong = (node: Node) => node.type.name === "table" && node.childCount >= LONG_TABLE_ROWS;
const mark = (pos: number, node: Node) => Decoration.node(pos, pos + node.nodeSize, { class: LONG_TABLE_CLASS });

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

export function longTables(): Plugin<DecorationSet> {
  return new Plugin<DecorationSet>({
    key: longKey,
    state: {
      init(_, state) {
        const marks: Decoration[] = [];
        state.doc.forEach((node, pos) => {
          if (isLong(node)) marks.push(mark(pos, node));
        });
        return DecorationSet.create(state.doc, marks);
      },
      apply(tr, set) {
        if (!tr.docChanged) return set;
        let next = set.map(tr.mapping, tr.doc);
        for (const [pos, node] of touchedBlocks(tr)) {
          const had = next.find(pos, pos + node.nodeSize).filter((d) => d.from === pos && d.to === pos + node.nodeSize);
          if (had.length > 0 && !isLong(node)) next = next.remove(had);
          else if (had.length === 0 && isLong(node)) next = next.add(tr.doc, [mark(pos, node)]);
        }
        return next;
      },
    },
    props: {
      decorations: (state) => longKey.getState(state),
    },
  });
}
