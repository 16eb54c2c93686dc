// Document statistics. Each block's and table row's share is worked out once per object, and runs of
// blocks or rows are folded once per run, so an edit costs one run's work plus a pass over the runs.
import type { InlineNode, TableRowData, WriterBlock } from "../../model";
import { estimatePages, pageMetrics, type PageMetrics } from "./page_estimate";

export interface DocumentStats {
  words: number;
  chars: number;
  readMins: number;
  paragraphs: number;
  sentences: number;
  pages: number;
}

function runText(runs: readonly InlineNode[]): string {
  let out = "";
  for (const run of runs) out += run.type === "text" || run.type === "link" ? run.text : " ";
  return out;
}

export function collect(block: WriterBlock, texts: string[], counts: { paragraphs: number; pageBreaks: number }): void {
  switch (block.type) {
    case "paragraph":
    case "heading":
      counts.paragraphs++;
      texts.push(runText(block.runs));
      break;
    case "codeBlock":
      counts.paragraphs++;
      texts.push(block.code);
      break;
    case "bulletList":
    case "orderedList":
      for (const item of block.items) for (const b of item) collect(b, texts, counts);
      break;
    case "blockquote":
      for (const b of block.blocks) collect(b, texts, counts);
      break;
    case "table":
      for (const row of block.rows) for (const cell of row.cells) for (const b of cell.blocks) collect(b, texts, counts);
      break;
    case "pageBreak":
      counts.pageBreaks++;
      break;
    default:
      break;
  }
}

const isBlank = (s: string) => s.trim() === "";
const leading = (s: string) => s.length - s.trimStart().length;
const trailing = (s: string) => s.length - s.trimEnd().length;

function countWords(text: string): number {
  const t = text.trim();
  return t === "" ? 0 : t.split(/\s+/).length;
}

/** Sentence counting walks the texts with one of three states: before any text, or after one
 *  whose last piece is blank or not. */
type Walk = 0 | 1 | 2;

/**
 * What a stretch of texts adds to the whole text (all texts joined by single spaces). Folds of
 * neighbouring stretches combine into the fold of both, so a block, a table row or a run of either
 * is worked out once per object and an edit redoes one of each.
 */
interface Fold {
  paragraphs: number;
  pageBreaks: number;
  words: number;
  /** Texts, each joined to the next by a space. */
  parts: number;
  /** Sum of the texts' lengths. */
  length: number;
  allBlank: boolean;
  /** Blank texts at the start (each with its joining space) and the first other text's leading space. */
  lead: number;
  trail: number;
  /** For each walk state on entry: the sentences added and the state after. */
  walk: [number, Walk][];
}

const EMPTY: Fold = { paragraphs: 0, pageBreaks: 0, words: 0, parts: 0, length: 0, allBlank: true, lead: 0, trail: 0, walk: [[0, 0], [0, 1], [0, 2]] };

function textFold(text: string): Fold {
  const blank = isBlank(text);
  // Sentences: the last piece of one text and the first of the next are one piece.
  const pieces = text.split(/[.!?]+/);
  let sentences = 0;
  for (const piece of pieces) if (!isBlank(piece)) sentences++;
  const firstNonBlank = !isBlank(pieces[0]);
  const lastNonBlank = !isBlank(pieces[pieces.length - 1]);
  const single = pieces.length === 1;
  const walk = ([0, 1, 2] as Walk[]).map((entry): [number, Walk] => {
    const added = sentences - (entry === 2 && firstNonBlank ? 1 : 0);
    return [added, (single ? lastNonBlank || entry === 2 : lastNonBlank) ? 2 : 1];
  });
  return {
    paragraphs: 0,
    pageBreaks: 0,
    words: countWords(text),
    parts: 1,
    length: text.length,
    allBlank: blank,
    lead: blank ? text.length + 1 : leading(text),
    trail: blank ? text.length + 1 : trailing(text),
    walk,
  };
}

function combine(folds: readonly Fold[]): Fold {
  if (folds.length === 1) return folds[0];
  const out: Fold = { ...EMPTY, walk: [] };
  for (const f of folds) {
    out.paragraphs += f.paragraphs;
    out.pageBreaks += f.pageBreaks;
    out.words += f.words;
    out.parts += f.parts;
    out.length += f.length;
  }
  for (const f of folds) {
    out.lead += f.lead;
    if (!f.allBlank) {
      out.allBlank = false;
      break;
    }
  }
  for (let j = folds.length - 1; j >= 0; j--) {
    out.trail += folds[j].trail;
    if (!folds[j].allBlank) break;
  }
  for (const entry of [0, 1, 2] as Walk[]) {
    let sentences = 0;
    let state = entry;
    for (const f of folds) {
      const [added, next] = f.walk[state];
      sentences += added;
      state = next;
    }
    out.walk.push([sentences, state]);
  }
  return out;
}

const RUN = 64;

/**
 * The fold of a list of objects folded each on its own, in runs of `run` kept on the identity of
 * their members: a keystroke, or rows appended to a long table, redo one run and a pass over the runs.
 */
function foldList<T extends object>(items: readonly T[], one: (item: T) => Fold, known: WeakMap<T, { items: T[]; fold: Fold }>, run: number): Fold {
  if (items.length <= run) return combine(items.map(one));
  const runs: Fold[] = [];
  for (let from = 0; from < items.length; from += run) {
    const to = Math.min(items.length, from + run);
    const kept = known.get(items[from]);
    if (kept && kept.items.length === to - from && kept.items.every((item, i) => item === items[from + i])) runs.push(kept.fold);
    else {
      const members = items.slice(from, to);
      const fold = combine(members.map(one));
      known.set(items[from], { items: members, fold });
      runs.push(fold);
    }
  }
  return combine(runs);
}

const blockFolds = new WeakMap<WriterBlock, Fold>();
const rowFolds = new WeakMap<TableRowData, Fold>();
const blockRuns = new WeakMap<WriterBlock, { items: WriterBlock[]; fold: Fold }>();
const rowRuns = new WeakMap<TableRowData, { items: TableRowData[]; fold: Fold }>();

function blocksFold(blocks: readonly WriterBlock[], run: number): Fold {
  return blocks.length === 0 ? EMPTY : foldList(blocks, (b) => blockFold(b, run), blockRuns, run);
}

function rowFold(row: TableRowData, run: number): Fold {
  const kept = rowFolds.get(row);
  if (kept) return kept;
  const fold = combine(row.cells.map((c) => blocksFold(c.blocks, run)));
  rowFolds.set(row, fold);
  return fold;
}

function blockFold(block: WriterBlock, run: number): Fold {
  const kept = blockFolds.get(block);
  if (kept) return kept;
  let fold: Fold;
  switch (block.type) {
    case "paragraph":
    case "heading":
      fold = { ...textFold(runText(block.runs)), paragraphs: 1 };
      break;
    case "codeBlock":
      fold = { ...textFold(block.code), paragraphs: 1 };
      break;
    case "bulletList":
    case "orderedList":
      fold = combine(block.items.map((item) => blocksFold(item, run)));
      break;
    case "blockquote":
      fold = blocksFold(block.blocks, run);
      break;
    case "table":
      fold = block.rows.length === 0 ? EMPTY : foldList(block.rows, (r) => rowFold(r, run), rowRuns, run);
      break;
    case "pageBreak":
      fold = { ...EMPTY, pageBreaks: 1 };
      break;
    default:
      fold = EMPTY;
      break;
  }
  blockFolds.set(block, fold);
  return fold;
}

/** A4 with 72-point margins and the writers' default body text. */
const DEFAULT_METRICS = pageMetrics(
  { size: "a4", widthPt: 595.28, heightPt: 841.89, landscape: false, margins: { topPt: 72, bottomPt: 72, leftPt: 72, rightPt: 72 }, watermark: null, columns: 1 },
  null,
);

/** Counts of the text; pages as the blocks fill pages of the given layout. */
export function documentStats(blocks: readonly WriterBlock[], run = RUN, metrics: PageMetrics = DEFAULT_METRICS): DocumentStats {
  const all = blocksFold(blocks, run);
  const { words, paragraphs, pageBreaks } = all;
  // Length of all texts joined by single spaces, then trimmed.
  const chars = all.allBlank ? 0 : all.length + all.parts - 1 - all.lead - all.trail;
  return {
    words,
    chars,
    readMins: Math.max(1, Math.ceil(words / 200)),
    paragraphs,
    sentences: all.walk[0][0],
    pages: Math.max(pageBreaks + 1, estimatePages(blocks, metrics)),
  };
}
