// Document statistics. Each top-level block's share is worked out once per block object, and runs of
// blocks are folded once per run, so an edit costs one run's work plus a pass over the runs.
import type { InlineNode, WriterBlock } from "../../model";

export interface DocumentStats {
  words: number;
  chars: number;
  readMins: number;
  paragraphs: number;
  sentences: number;
  pages: number;
}

/** What one block adds: its texts joined by single spaces, and the counts that fold across blocks. */
interface Share {
  /** Whether the block added any text at all (an empty one still counts as a piece). */
  hasText: boolean;
  text: string;
  words: number;
  paragraphs: number;
  pageBreaks: number;
  /** Sentence pieces: split at runs of . ! ?; the first and last pieces join a neighbour's. */
  sentences: number;
  firstNonBlank: boolean;
  lastNonBlank: boolean;
  single: boolean;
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

function sentenceShape(text: string): Pick<Share, "sentences" | "firstNonBlank" | "lastNonBlank" | "single"> {
  const pieces = text.split(/[.!?]+/);
  let sentences = 0;
  for (const piece of pieces) if (!isBlank(piece)) sentences++;
  return {
    sentences,
    firstNonBlank: !isBlank(pieces[0]),
    lastNonBlank: !isBlank(pieces[pieces.length - 1]),
    single: pieces.length === 1,
  };
}

function countWords(text: string): number {
  const t = text.trim();
  return t === "" ? 0 : t.split(/\s+/).length;
}

const shares = new WeakMap<WriterBlock, Share>();

function shareOf(block: WriterBlock): Share {
  const known = shares.get(block);
  if (known) return known;
  const texts: string[] = [];
  const counts = { paragraphs: 0, pageBreaks: 0 };
  collect(block, texts, counts);
  const text = texts.join(" ");
  const share: Share = {
    hasText: texts.length > 0,
    text,
    words: countWords(text),
    paragraphs: counts.paragraphs,
    pageBreaks: counts.pageBreaks,
    ...sentenceShape(text),
  };
  shares.set(block, share);
  return share;
}

const leading = (s: string) => s.length - s.trimStart().length;
const trailing = (s: string) => s.length - s.trimEnd().length;

/** Sentence counting walks the texts with one of three states: before any text, or after one
 *  whose last piece is blank or not. */
type Walk = 0 | 1 | 2;

/** What a run of consecutive blocks adds, folded once per run so a keystroke redoes one run. */
interface Fold {
  blocks: readonly WriterBlock[];
  paragraphs: number;
  pageBreaks: number;
  words: number;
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

function foldOf(blocks: readonly WriterBlock[]): Fold {
  const parts: Share[] = [];
  const fold: Fold = { blocks, paragraphs: 0, pageBreaks: 0, words: 0, parts: 0, length: 0, allBlank: true, lead: 0, trail: 0, walk: [] };
  for (const block of blocks) {
    const share = shareOf(block);
    fold.paragraphs += share.paragraphs;
    fold.pageBreaks += share.pageBreaks;
    fold.words += share.words;
    if (share.hasText) parts.push(share);
  }
  fold.parts = parts.length;
  for (const part of parts) fold.length += part.text.length;
  for (const part of parts) {
    if (!isBlank(part.text)) {
      fold.lead += leading(part.text);
      fold.allBlank = false;
      break;
    }
    fold.lead += part.text.length + 1;
  }
  for (let j = parts.length - 1; j >= 0; j--) {
    if (!isBlank(parts[j].text)) {
      fold.trail += trailing(parts[j].text);
      break;
    }
    fold.trail += parts[j].text.length + 1;
  }
  // Sentences: the last piece of one text and the first of the next are one piece.
  for (const entry of [0, 1, 2] as Walk[]) {
    let sentences = 0;
    let state = entry;
    for (const part of parts) {
      sentences += part.sentences;
      if (state === 2 && part.firstNonBlank) sentences--;
      const lastNonBlank = part.single ? part.lastNonBlank || state === 2 : part.lastNonBlank;
      state = lastNonBlank ? 2 : 1;
    }
    fold.walk.push([sentences, state]);
  }
  return fold;
}

const RUN = 64;
const folds = new WeakMap<WriterBlock, Fold>();

function cachedFold(blocks: readonly WriterBlock[], from: number, to: number): Fold {
  const known = folds.get(blocks[from]);
  if (known && known.blocks.length === to - from && known.blocks.every((b, i) => b === blocks[from + i])) return known;
  const fold = foldOf(blocks.slice(from, to));
  folds.set(blocks[from], fold);
  return fold;
}

export function documentStats(blocks: readonly WriterBlock[], run = RUN): DocumentStats {
  const runs: Fold[] = [];
  for (let i = 0; i < blocks.length; i += run) runs.push(cachedFold(blocks, i, Math.min(blocks.length, i + run)));
  let paragraphs = 0;
  let pageBreaks = 0;
  let words = 0;
  let parts = 0;
  let chars = 0;
  for (const f of runs) {
    paragraphs += f.paragraphs;
    pageBreaks += f.pageBreaks;
    words += f.words;
    parts += f.parts;
    chars += f.length;
  }
  // Length of all texts joined by single spaces, then trimmed.
  chars += Math.max(0, parts - 1);
  const firstText = runs.findIndex((f) => !f.allBlank);
  if (firstText < 0) chars = 0;
  else {
    for (let i = 0; i <= firstText; i++) chars -= runs[i].lead;
    for (let i = runs.length - 1; i >= 0; i--) {
      chars -= runs[i].trail;
      if (!runs[i].allBlank) break;
    }
  }
  let sentences = 0;
  let state: Walk = 0;
  for (const f of runs) {
    const [added, next]: [number, Walk] = f.walk[state];
    sentences += added;
    state = next;
  }
  return {
    words,
    chars,
    readMins: Math.max(1, Math.ceil(words / 200)),
    paragraphs,
    sentences,
    pages: Math.max(1, pageBreaks + 1, Math.ceil(words / 350)),
  };
}

