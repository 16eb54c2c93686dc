// Document statistics. Each top-level block's share is worked out once per block object and the
// shares are folded in order, so an edit costs one block's work plus a pass over the list.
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

export function documentStats(blocks: readonly WriterBlock[]): DocumentStats {
  const parts: Share[] = [];
  let paragraphs = 0;
  let pageBreaks = 0;
  let words = 0;
  for (const block of blocks) {
    const share = shareOf(block);
    paragraphs += share.paragraphs;
    pageBreaks += share.pageBreaks;
    words += share.words;
    if (share.hasText) parts.push(share);
  }
  // Length of all texts joined by single spaces, then trimmed.
  let chars = 0;
  for (const part of parts) chars += part.text.length;
  chars += Math.max(0, parts.length - 1);
  let lead = 0;
  let i = 0;
  for (; i < parts.length; i++) {
    if (!isBlank(parts[i].text)) {
      lead += leading(parts[i].text);
      break;
    }
    lead += parts[i].text.length + (i < parts.length - 1 ? 1 : 0);
  }
  let trail = 0;
  if (i < parts.length) {
    for (let j = parts.length - 1; j >= 0; j--) {
      if (!isBlank(parts[j].text)) {
        trail += trailing(parts[j].text);
        break;
      }
      trail += parts[j].text.length + 1;
    }
  }
  chars = i < parts.length ? chars - lead - trail : 0;
  // Sentences: the last piece of one text and the first of the next are one piece.
  let sentences = 0;
  let prevLastNonBlank = false;
  let first = true;
  for (const part of parts) {
    sentences += part.sentences;
    if (!first && prevLastNonBlank && part.firstNonBlank) sentences--;
    const lastNonBlank: boolean = part.single ? part.lastNonBlank || (!first && prevLastNonBlank) : part.lastNonBlank;
    prevLastNonBlank = lastNonBlank;
    first = false;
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

