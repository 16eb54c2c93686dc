// The identity caches shared by both directions: a block (or a table row) and the editor node made
// from it (or it from the node) point at each other, so converting either again costs one lookup.
import type { Node } from "prosemirror-model";
import type { TableRowData, WriterBlock } from "../../model";

function identityPair<T extends object>() {
  const nodeByValue = new WeakMap<T, Node>();
  const valueByNode = new WeakMap<Node, T>();
  return {
    nodeOf: (value: T): Node | undefined => nodeByValue.get(value),
    valueOf: (node: Node): T | undefined => valueByNode.get(node),
    /** Records that the value and the node are the same content in the two forms. */
    remember(value: T, node: Node): void {
      nodeByValue.set(value, node);
      // The first value seen for a node stays its value: an untouched node then gives back exactly
      // the value it was read from, whatever that held beyond what the editor shows.
      if (!valueByNode.has(node)) valueByNode.set(node, value);
    },
  };
}

const blocks = identityPair<WriterBlock>();
// Table rows too, so an edit in one cell of a long table does not rebuild every row.
const rows = identityPair<TableRowData>();

export const nodeOfBlock = blocks.nodeOf;
export const blockOfNode = blocks.valueOf;
export const remember = blocks.remember;
export const nodeOfRow = rows.nodeOf;
export const rowOfNode = rows.valueOf;
export const rememberRow = rows.remember;
