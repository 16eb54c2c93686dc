// Find matches worked out per top-level block, offsets relative to the block, and put together
// for a whole document.
import type { Node } from "prosemirror-model";
import { matchText, type Match } from "../ops/find";

export type Local = [number, number][];

export function blockTexts(block: Node): [number, string][] {
  const out: [number, string][] = [];
  if (block.isText) return [[0, block.text ?? ""]];
  block.descendants((node, pos) => {
    if (node.isText) out.push([pos + 1, node.text ?? ""]);
    return true;
  });
  return out;
}

export function searchBlock(block: Node, re: RegExp): Local {
  const out: Local = [];
  for (const [offset, text] of blockTexts(block)) for (const [a, b] of matchText(text, re)) out.push([offset + a, offset + b]);
  return out;
}

/** How many matches the per-block results hold for a document; null when a block has none yet. */
export function countMatches(doc: Node, cache: WeakMap<Node, Local>): number | null {
  let count = 0;
  for (let i = 0; i < doc.childCount; i++) {
    const local = cache.get(doc.child(i));
    if (local === undefined) return null;
    count += local.length;
  }
  return count;
}

/** All matches of a document from the per-block results; null when a block has none yet. */
export function assemble(doc: Node, cache: WeakMap<Node, Local>): Match[] | null {
  const out: Match[] = [];
  let offset = 0;
  let complete = true;
  doc.forEach((block) => {
    const local = cache.get(block);
    if (local === undefined) complete = false;
    else for (const [a, b] of local) out.push({ from: offset + a, to: offset + b });
    offset += block.nodeSize;
  });
  return complete ? out : null;
}
