// Tracked changes: recording typed insertions, and the list of revision entries. Entries are worked
// out per top-level block and kept on the block node's identity, so typing elsewhere costs nothing.
import { Fragment, Slice, type Node } from "prosemirror-model";
import { TextSelection, type EditorState, type Transaction } from "prosemirror-state";
import { ReplaceStep } from "prosemirror-transform";
import { writerSchema } from "../schema/schema";

/** Marks a transaction that settles tracked changes: what it removes is gone, not marked. */
export const UNTRACKED = "vmUntracked";

export interface RevisionEntry {
  id: string;
  from: number;
  to: number;
  kind: "ins" | "del";
  text: string;
  /** Who made the change and when, where the file or the editor said so. */
  author?: string;
  date?: string;
  /** A paragraph's ending mark (text "¶"): `from` is the end of the paragraph's text. */
  mark?: true;
}

const rev = writerSchema.marks.revision;

/**
 * Gives the content a transaction inserts the insertion mark, inside the same transaction. Only
 * plain replace steps count: wrapping into a list or turning a paragraph into a heading inserts no text.
 */
/**
 * When a change is made, to the minute as the other office programs keep it: typing within one
 * minute stays one change. The author is left to the file writers (the document's author).
 */
export function changeTime(now: number = Date.now()): string {
  return `${new Date(now).toISOString().slice(0, 16)}:00Z`;
}

/** A paragraph mark made or removed here: now; the author is left to the file writers, as for typed text. */
export const ownMark = (kind: "ins" | "del") => ({ kind, date: changeTime() });

/** An inserted mark made here under tracking: removing it again just joins, as the other programs undo their own insertion. */
export const isOwnInsertion = (mark: { kind?: unknown; author?: unknown } | null): boolean =>
  mark != null && mark.kind !== "del" && (mark.author == null || mark.author === "");

export function recordInsertions(tr: Transaction): void {
  const ranges: [number, number][] = [];
  tr.mapping.maps.forEach((map, i) => {
    if (!(tr.steps[i] instanceof ReplaceStep)) return;
    map.forEach((_oldStart, _oldEnd, newStart, newEnd) => {
      if (newEnd <= newStart) return;
      const rest = tr.mapping.slice(i + 1);
      ranges.push([rest.map(newStart, 1), rest.map(newEnd, -1)]);
    });
  });
  for (const [from, to] of ranges) {
    if (to > from) tr.addMark(from, to, rev.create({ kind: "ins", date: changeTime() }));
  }
}

/** Text removed under tracking, as it comes back: marked deleted, tracked insertions left out. */
function asDeleted(content: Fragment): Fragment {
  const nodes: Node[] = [];
  content.forEach((node) => {
    if (node.isText) {
      const kind = rev.isInSet(node.marks)?.attrs.kind;
      // Text that was itself a tracked insertion simply goes; anything but "del" counts as one.
      if (kind !== undefined && kind !== "del") return;
      // Text deleted before stays the deletion it was, with its own time.
      nodes.push(kind === "del" ? node : node.mark(rev.create({ kind: "del", date: changeTime() }).addToSet(node.marks)));
    } else if (node.isLeaf) {
      nodes.push(node);
    } else {
      nodes.push(node.copy(asDeleted(node.content)));
    }
  });
  return Fragment.from(nodes);
}

/**
 * Under tracking nothing a transaction removes is lost: each removed stretch of text comes back
 * where it stood, marked deleted, before whatever replaced it, so Reject brings it back and
 * Accept removes it. Removals holding no text (joining two paragraphs) go through as they are.
 * A removal behind an empty cursor (Backspace) leaves the cursor before the deleted text.
 */
export function keepDeletions(tr: Transaction, before: EditorState): void {
  const originalSteps = tr.steps.length;
  const kept: { step: number; from: number; slice: Slice }[] = [];
  let replaces = 0;
  for (let i = 0; i < originalSteps; i++) {
    const step = tr.steps[i];
    if (!(step instanceof ReplaceStep)) continue;
    replaces++;
    const { from, to } = step as unknown as { from: number; to: number };
    if (to <= from) continue;
    const removed = tr.docs[i].slice(from, to);
    const content = asDeleted(removed.content);
    if (content.textBetween(0, content.size) === "") continue;
    kept.push({ step: i, from, slice: new Slice(content, removed.openStart, removed.openEnd) });
  }
  if (kept.length === 0) return;
  let backTo: number | null = null;
  const sel = before.selection;
  const single = kept.length === 1 && replaces === 1;
  const back: { from: number; to: number; step: number }[] = [];
  for (const k of kept) {
    const at = tr.mapping.slice(k.step + 1).map(k.from, -1);
    tr.replace(at, at, k.slice);
    back.push({ from: at, to: at + k.slice.size, step: tr.steps.length });
    const step = tr.steps[k.step] as unknown as { to: number };
    if (single && sel.empty && step.to === sel.from) backTo = at;
  }
  // Where each removal came back, after the ones put back after it.
  deleteMarksWithin(
    tr,
    back.map(({ from, to, step }) => [tr.mapping.slice(step).map(from, 1), tr.mapping.slice(step).map(to, -1)]),
  );
  if (backTo !== null) tr.setSelection(TextSelection.near(tr.doc.resolve(Math.min(backTo, tr.doc.content.size))));
}

/**
 * The paragraph marks in removed text that came back: each between two paragraphs is marked
 * deleted, so accepting joins them; one inserted here under tracking just goes.
 */
function deleteMarksWithin(tr: Transaction, ranges: [number, number][]): void {
  const marks: { pos: number; node: Node; next: Node }[] = [];
  for (const [from, to] of ranges) {
    tr.doc.nodesBetween(from, to, (node, pos, parent, index) => {
      if (!node.isTextblock) return true;
      const end = pos + node.nodeSize - 1;
      const next = parent && index + 1 < parent.childCount ? parent.child(index + 1) : null;
      if (end >= from && end < to && next?.isTextblock && "markRevision" in (node.type.spec.attrs ?? {}) && !node.type.spec.code) {
        marks.push({ pos, node, next });
      }
      return false;
    });
  }
  // From the end, so a join leaves the places before it as they were.
  marks.sort((a, b) => b.pos - a.pos);
  for (const { pos, node, next } of marks) {
    const mark = node.attrs.markRevision;
    if (isOwnInsertion(mark)) {
      tr.setNodeMarkup(pos, undefined, { ...node.attrs, markRevision: next.attrs.markRevision ?? null });
      tr.join(pos + node.nodeSize);
    } else if (mark?.kind !== "del") {
      tr.setNodeMarkup(pos, undefined, { ...node.attrs, markRevision: ownMark("del") });
    }
  }
}

interface LocalEntry {
  from: number;
  firstTo: number;
  to: number;
  kind: "ins" | "del";
  text: string;
  author?: string;
  date?: string;
  mark?: true;
}

/** The entry of a paragraph whose ending mark is a tracked change, `end` the end of its text. */
function markEntry(node: Node, end: number): LocalEntry | null {
  const mark = node.attrs.markRevision as { kind?: unknown; author?: unknown; date?: unknown } | null;
  if (!mark) return null;
  return {
    from: end,
    firstTo: end,
    to: end,
    kind: mark.kind === "del" ? "del" : "ins",
    text: "\u00B6",
    ...(typeof mark.author === "string" && mark.author ? { author: mark.author } : {}),
    ...(typeof mark.date === "string" && mark.date ? { date: mark.date } : {}),
    mark: true,
  };
}

const perBlock = new WeakMap<Node, readonly LocalEntry[]>();
const NONE: readonly LocalEntry[] = Object.freeze([]);

/**
 * The entries of a block, positions from its start; kept per node, nested blocks each on their own,
 * except inside a table row: a row's few cells are read whole, so a long table keeps one entry per
 * row and not one for each of its cells and their blocks.
 */
function blockEntries(block: Node, runLength: number): readonly LocalEntry[] {
  const known = perBlock.get(block);
  if (known) return known;
  const out: LocalEntry[] = [];
  if (!block.isTextblock && block.type.spec.tableRole !== "row") {
    // Text in different child blocks never touches, so the children's entries only shift: typing
    // in one cell of a long table, or rows added at its end, look again at one run of rows.
    let offset = 1;
    for (let i = 0; i < block.childCount; i += runLength) {
      const run = runAt(block, i, Math.min(block.childCount, i + runLength), runLength);
      for (const e of run.entries) out.push({ ...e, from: e.from + offset, firstTo: e.firstTo + offset, to: e.to + offset });
      offset += run.size;
    }
    const kept = out.length === 0 ? NONE : out;
    perBlock.set(block, kept);
    return kept;
  }
  // Text in different blocks never touches, so only runs of one textblock join.
  const marks: LocalEntry[] = [];
  block.descendants((node, pos) => {
    if (node.isTextblock) {
      const entry = markEntry(node, pos + 2 + node.content.size);
      if (entry) marks.push(entry);
    }
    if (!node.isText) return true;
    const mark = rev.isInSet(node.marks);
    if (!mark) return false;
    const kind = mark.attrs.kind === "del" ? "del" : "ins";
    const author = mark.attrs.author == null ? undefined : String(mark.attrs.author);
    const date = mark.attrs.date == null ? undefined : String(mark.attrs.date);
    const from = pos + 1;
    const to = from + node.nodeSize;
    const last = out[out.length - 1];
    // One person's neighbouring change is one entry.
    if (last && last.kind === kind && last.to === from && last.author === author && !last.mark) {
      last.to = to;
      last.text += node.text ?? "";
    } else {
      out.push({ from, firstTo: to, to, kind, text: node.text ?? "", ...(author ? { author } : {}), ...(date ? { date } : {}) });
    }
    return false;
  });
  const own = block.isTextblock ? markEntry(block, block.content.size + 1) : null;
  if (own) out.push(own);
  if (marks.length > 0) {
    // A paragraph's mark comes after its text.
    out.push(...marks);
    out.sort((a, b) => a.from - b.from || (a.mark ? 1 : 0) - (b.mark ? 1 : 0));
  }
  const kept = out.length === 0 ? NONE : out;
  perBlock.set(block, kept);
  return kept;
}

/** A run of consecutive child blocks: its nodes, their entries from the run's start, its size. */
interface Run {
  nodes: Node[];
  entries: LocalEntry[];
  size: number;
}

const RUN = 64;
const runs = new WeakMap<Node, Run>();

function runAt(parent: Node, from: number, to: number, runLength: number): Run {
  const known = runs.get(parent.child(from));
  if (known && known.nodes.length === to - from && known.nodes.every((node, i) => node === parent.child(from + i))) return known;
  const run: Run = { nodes: [], entries: [], size: 0 };
  for (let i = from; i < to; i++) {
    const block = parent.child(i);
    for (const e of blockEntries(block, runLength)) run.entries.push({ ...e, from: e.from + run.size, firstTo: e.firstTo + run.size, to: e.to + run.size });
    run.nodes.push(block);
    run.size += block.nodeSize;
  }
  runs.set(parent.child(from), run);
  return run;
}

/**
 * Every run of tracked text in document order; neighbouring runs of one kind make one entry. Runs
 * of blocks are looked at once each, so a keystroke in a long document looks again at one run.
 */
export function revisionList(doc: Node, runLength = RUN): RevisionEntry[] {
  const out: RevisionEntry[] = [];
  let offset = 0;
  for (let i = 0; i < doc.childCount; i += runLength) {
    const run = runAt(doc, i, Math.min(doc.childCount, i + runLength), runLength);
    for (const e of run.entries) {
      const from = offset + e.from;
      const to = offset + e.to;
      const id = `rev-${from}-${offset + e.firstTo}-${e.kind}${e.mark ? "-mark" : ""}`;
      out.push({
        id,
        from,
        to,
        kind: e.kind,
        text: e.text,
        ...(e.author ? { author: e.author } : {}),
        ...(e.date ? { date: e.date } : {}),
        ...(e.mark ? { mark: true as const } : {}),
      });
    }
    offset += run.size;
  }
  return out;
}
