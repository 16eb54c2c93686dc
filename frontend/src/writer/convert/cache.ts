// The identity caches shared by both directions: a block and the editor node made from it (or it
// from the node) point at each other, so converting either again costs one lookup.
import type { Node } from "prosemirror-model";
import type { TableRowData, WriterBlock } from "../../model";

const nodeByBlock = new WeakMap<WriterBlock, Node>();
const blockByNode = new WeakMap<Node, WriterBlock>();

export function nodeOfBlock(block: WriterBlock): Node | undefined {
  return nodeByBlock.get(block);
}

export function blockOfNode(node: Node): WriterBlock | undefined {
  return blockByNode.get(node);
}

/** Records that the block and the node are the same content in the two forms. */
export function remember(block: WriterBlock, node: Node): void {
  nodeByBlock.set(block, node);
  // The first block seen for a node stays its block: an untouched node then gives back exactly
  // the block it was read from, whatever that block held beyond what the editor shows.
  if (!blockByNode.has(node)) blockByNode.set(node, block);
}

// Table rows the same way, so an edit in one cell of a long table does not rebuild every row.
const nodeByRow = new WeakMap<TableRowData, Node>();
const rowByNode = new WeakMap<Node, TableRowData>();

export function nodeOfRow(row: TableRowData): Node | undefined {
  return nodeByRow.get(row);
}

export function rowOfNode(node: Node): TableRowData | undefined {
  return rowByNode.get(node);
}

export function rememberRow(row: TableRowData, node: Node): void {
  nodeByRow.set(row, node);
  if (!rowByNode.has(node)) rowByNode.set(node, row);
}
