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

type TextBlock = Extract<WriterBlock, { type: "paragraph" | "heading" }>;

const isTextBlock = (b: WriterBlock | undefined): b is TextBlock => b?.type === "paragraph" || b?.type === "heading";

/**
 * Whether settling a paragraph's tracked mark removes the mark, joining the paragraph with the
 * next: accepting a deleted mark or rejecting an inserted one (anything but "del" counts as one).
 */
export const joinsNext = (kind: string, accept: boolean): boolean => (accept ? kind === "del" : kind !== "del");

function settleList(blocks: WriterBlock[], accept: boolean): WriterBlock[] {
  let changed = false;
  const out: WriterBlock[] = [];
  for (let i = 0; i < blocks.length; i++) {
    let next = settleBlock(blocks[i], accept);
    // A paragraph whose mark goes takes in the paragraphs after it, the last one's mark settled too.
    while (isTextBlock(next) && next.markRevision) {
      const following = blocks[i + 1];
      if (!joinsNext(next.markRevision.kind, accept) || !isTextBlock(following)) {
        const { markRevision: _settled, ...rest } = next;
        next = rest;
        break;
      }
      const joined = settleBlock(following, accept) as TextBlock;
      const { markRevision: _gone, ...rest } = next;
      next = { ...rest, runs: [...next.runs, ...joined.runs], ...(joined.markRevision ? { markRevision: joined.markRevision } : {}) };
      i++;
    }
    if (next !== blocks[i]) changed = true;
    out.push(next);
  }
  return changed ? out : blocks;
}

/** A list item whose last paragraph's mark goes takes in the next item, its first paragraph joined to that one. */
function mergeItems(items: WriterBlock[][], accept: boolean): WriterBlock[][] {
  const joins = (item: WriterBlock[]) => {
    const last = item[item.length - 1];
    return isTextBlock(last) && last.markRevision != null && joinsNext(last.markRevision.kind, accept);
  };
  if (!items.some((item, i) => i + 1 < items.length && joins(item))) return items;
  const out: WriterBlock[][] = [];
  for (let i = 0; i < items.length; i++) {
    let item = items[i];
    while (joins(item) && i + 1 < items.length && isTextBlock(items[i + 1][0])) item = [...item, ...items[++i]];
    out.push(item);
  }
  return out;
}

function settleBlock(block: WriterBlock, accept: boolean): WriterBlock {
  switch (block.type) {
    case "paragraph":
    case "heading": {
      const runs = settleRuns(block.runs, accept);
      return runs === block.runs ? block : { ...block, runs };
    }
    case "bulletList":
    case "orderedList": {
      const items = mergeItems(block.items, accept);
      return mapNestedLists(items === block.items ? block : { ...block, items }, (blocks) => settleList(blocks, accept));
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
  /** A paragraph's ending mark, `from` the end of its text. */
  mark?: true;
}

/** Accepting or rejecting a paragraph's tracked ending mark: the paragraph joins the next or keeps its end. */
function settleMark(state: EditorState, entry: RevisionRange, accept: boolean): Transaction | null {
  if (entry.from < 0 || entry.from > state.doc.content.size) return null;
  const $end = state.doc.resolve(entry.from);
  const para = $end.parent;
  if (!para.isTextblock || !para.attrs.markRevision || $end.parentOffset !== para.content.size) return null;
  const after = $end.after();
  const last = $end.index($end.depth - 1) + 1 === $end.node($end.depth - 1).childCount;
  // At the end of a list item, the next item's first paragraph comes next.
  const itemEnd = last && $end.depth > 1 && $end.node(-1).type === writerSchema.nodes.list_item ? $end.after(-1) : null;
  const nextItem = itemEnd !== null && $end.indexAfter(-2) < $end.node(-2).childCount ? state.doc.nodeAt(itemEnd) : null;
  const next = !last ? state.doc.nodeAt(after) : nextItem?.type === writerSchema.nodes.list_item ? nextItem.firstChild : null;
  const joins = joinsNext(String(para.attrs.markRevision.kind), accept) && next?.isTextblock === true;
  // The joined paragraph keeps the first one's kind and the second one's mark.
  const tr = state.tr.setMeta(UNTRACKED, true);
  tr.setNodeMarkup($end.before(), undefined, { ...para.attrs, markRevision: joins ? (next!.attrs.markRevision ?? null) : null });
  if (joins && nextItem) tr.join(itemEnd!);
  if (joins) tr.join(after);
  return tr;
}

/** The transaction that accepts or rejects one entry, or null when its range is empty. */
export function settleOne(state: EditorState, entry: RevisionRange, accept: boolean): Transaction | null {
  if (entry.mark) return settleMark(state, entry, accept);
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
