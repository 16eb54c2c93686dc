// Accepting or rejecting tracked changes: all of them on the document value, or one entry as an
// editor transaction. Blocks without a tracked run come back as the very same objects.
import type { EditorState, Transaction } from "prosemirror-state";
import type { InlineNode, WriterBlock } from "../../model";
import { UNTRACKED } from "../editor/revisions";
import { writerSchema } from "../schema/schema";
import { mapNestedLists } from "./nested_blocks";

function settleRuns(runs: InlineNode[], accept: boolean): InlineNode[] {
  if (!runs.some((r) => (r.type === "text" || r.type === "link") && r.marks.revision !== null)) return runs;
  const out: InlineNode[] = [];
  for (const r of runs) {
    if (r.type !== "text" && r.type !== "link") {
      out.push(r);
      continue;
    }
    const kind = r.marks.revision;
    if (kind === null) {
      out.push(r);
      continue;
    }
    // Anything but "del" counts as an insertion.
    const dropped = accept ? kind === "del" : kind !== "del";
    if (!dropped) out.push({ ...r, marks: { ...r.marks, revision: null } });
  }
  return out;
}

function settleList(blocks: WriterBlock[], accept: boolean): WriterBlock[] {
  let changed = false;
  const out = blocks.map((b) => {
    const next = settleBlock(b, accept);
    if (next !== b) changed = true;
    return next;
  });
  return changed ? out : blocks;
}

function settleBlock(block: WriterBlock, accept: boolean): WriterBlock {
  switch (block.type) {
    case "paragraph":
    case "heading": {
      const runs = settleRuns(block.runs, accept);
      return runs === block.runs ? block : { ...block, runs };
    }
    default:
      return mapNestedLists(block, (blocks) => settleList(blocks, accept));
  }
}

/** Accept all (true) or reject all (false) over every paragraph and heading at any depth. */
export const settleAll = (blocks: WriterBlock[], accept: boolean): WriterBlock[] => settleList(blocks, accept);

export interface RevisionRange {
  from: number;
  to: number;
  kind: "ins" | "del";
}

/** The transaction that accepts or rejects one entry, or null when its range is empty. */
export function settleOne(state: EditorState, entry: RevisionRange, accept: boolean): Transaction | null {
  const size = state.doc.content.size;
  const from = Math.min(Math.max(entry.from, 0), size);
  const to = Math.min(Math.max(entry.to, from), size);
  if (to <= from) return null;
  const keepText = accept === (entry.kind === "ins");
  const tr = state.tr.setMeta(UNTRACKED, true);
  if (keepText) tr.removeMark(from, to, writerSchema.marks.revision);
  else tr.delete(from, to);
  return tr;
}
