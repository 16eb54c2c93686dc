// Bulleted and numbered lines of an element's text: the label each line shows, and the listing
// lines keep while the text is edited.
import type { SlideElement, SlideParagraph } from "../../model";

export interface ListedLine {
  text: string;
  level: number;
  /** The bullet or number shown before the line; null when none. */
  label: string | null;
  /** Points from the box's inner left edge to the line's text and to its label. */
  textIndent: number;
  labelIndent: number;
  /** The label's size over the text's (1: the same), and its own colour and face; null: the text's. */
  labelScale: number;
  labelColor: string | null;
  labelFont: string | null;
}

/** A label's share of its text's size as other programs allow it, a quarter to four times; 1 for a value that is no share. */
export function labelScaleOf(share: number | undefined): number {
  if (share === undefined || !Number.isFinite(share) || share <= 0) return 1;
  return Math.min(4, Math.max(0.25, share));
}

const LEVELS = 9;

/** Points one list level indents by, and the room its label takes, as the file writers write them. */
export const LEVEL_PT = 25.5;

const ROMAN: [number, string][] = [
  [1000, "m"], [900, "cm"], [500, "d"], [400, "cd"], [100, "c"], [90, "xc"],
  [50, "l"], [40, "xl"], [10, "x"], [9, "ix"], [5, "v"], [4, "iv"], [1, "i"],
];

function roman(n: number): string {
  let out = "";
  for (const [v, s] of ROMAN) {
    while (n >= v) {
      out += s;
      n -= v;
    }
  }
  return out;
}

function alpha(n: number): string {
  let out = "";
  while (n > 0) {
    n--;
    out = String.fromCharCode(97 + (n % 26)) + out;
    n = Math.floor(n / 26);
  }
  return out;
}

/** The label of the n-th item (from 1) of a numbering scheme such as "arabicPeriod" or "romanUcParenBoth". */
export function numberLabel(scheme: string, n: number): string {
  let digits = String(n);
  if (scheme.startsWith("alphaLc")) digits = alpha(n);
  else if (scheme.startsWith("alphaUc")) digits = alpha(n).toUpperCase();
  else if (scheme.startsWith("romanLc")) digits = roman(n);
  else if (scheme.startsWith("romanUc")) digits = roman(n).toUpperCase();
  if (scheme.endsWith("ParenBoth")) return `(${digits})`;
  if (scheme.endsWith("ParenR")) return `${digits})`;
  if (scheme.endsWith("Plain")) return digits;
  if (scheme.endsWith("Minus")) return `- ${digits} -`;
  return `${digits}.`;
}

const level = (p: SlideParagraph | undefined) => Math.min(LEVELS - 1, Math.max(0, Math.trunc(p?.level ?? 0)));

export function hasListing(paragraphs: SlideParagraph[] | null | undefined): paragraphs is SlideParagraph[] {
  return (paragraphs ?? []).some((p) => p.bullet !== null || p.numbering !== null || p.level > 0);
}

/** Each line of `text` with its level and label; numbers count on through deeper lines and restart after a shallower or unnumbered one. */
export function listedLines(text: string, paragraphs: SlideParagraph[] | null | undefined): ListedLine[] {
  const counters: number[] = [];
  return text.split("\n").map((line, i) => {
    const p = paragraphs?.[i];
    const lv = level(p);
    counters.length = Math.min(counters.length, lv + 1);
    let label: string | null = null;
    if (p?.numbering) {
      // A list's first line counts from the file's start.
      if (!counters[lv] && p.start !== undefined && p.start !== null) counters[lv] = Math.min(Math.max(Math.trunc(p.start) || 1, 1), 32767) - 1;
      counters[lv] = (counters[lv] ?? 0) + 1;
      label = numberLabel(p.numbering, counters[lv]);
    } else {
      counters.length = lv;
      if (p?.bullet) label = p.bullet;
    }
    const textIndent = p?.indentPt ?? (lv + (label !== null ? 1 : 0)) * LEVEL_PT;
    const labelIndent = p?.indentPt !== undefined ? Math.max(0, p.indentPt - (p.hangPt ?? LEVEL_PT)) : lv * LEVEL_PT;
    return {
      text: line,
      level: lv,
      label,
      textIndent,
      labelIndent,
      labelScale: labelScaleOf(p?.labelScale),
      labelColor: p?.labelColor ?? null,
      labelFont: p?.labelFont ?? null,
    };
  });
}

/**
 * The listing of `next` after an edit of `prev`: unchanged lines keep theirs, changed lines take
 * the one of the line they replace, and a new line takes the listing of the line it was split
 * from, so a line typed after a bullet is a bullet of the same level.
 */
export function carryParagraphs(prev: string, next: string, paragraphs: SlideParagraph[] | null | undefined): SlideParagraph[] | null | undefined {
  if (!hasListing(paragraphs)) return paragraphs;
  const a = prev.split("\n");
  const b = next.split("\n");
  let head = 0;
  while (head < a.length && head < b.length && a[head] === b[head]) head++;
  let tail = 0;
  while (tail < a.length - head && tail < b.length - head && a[a.length - 1 - tail] === b[b.length - 1 - tail]) tail++;
  const plain: SlideParagraph = { level: 0, bullet: null, numbering: null };
  const at = (i: number) => paragraphs[i] ?? plain;
  const out: SlideParagraph[] = [];
  for (let i = 0; i < head; i++) out.push(at(i));
  const changedOld = a.length - head - tail;
  const changedNew = b.length - head - tail;
  for (let j = 0; j < changedNew; j++) {
    if (changedOld > 0) out.push({ ...at(head + Math.min(j, changedOld - 1)) });
    else out.push({ ...at(Math.max(0, head - 1)) });
  }
  for (let i = a.length - tail; i < a.length; i++) out.push(at(i));
  return out;
}

/** The height of an element's lines as a share of its font size: the file's exact spacing in points, else single
 * spacing (1.35) times the file's spacing. */
/** Points between two paragraphs of the element's text: the room below one and above the next, as a file gave them. */
export function paragraphGapPt(e: SlideElement): number {
  const room = (v: number | undefined) => (typeof v === "number" && Number.isFinite(v) ? Math.min(Math.max(v, 0), 1584) : 0);
  return room(e.style.spaceBeforePt) + room(e.style.spaceAfterPt);
}

export function lineHeightOf(e: SlideElement): number {
  const exact = e.style.lineHeightPt;
  const size = e.style.fontSizePt;
  if (typeof exact === "number" && Number.isFinite(exact) && exact > 0 && Number.isFinite(size) && size > 0) return Math.min(Math.max(exact, 1), 1584) / size;
  const k = e.style.lineSpacing;
  return 1.35 * (typeof k === "number" && Number.isFinite(k) && k > 0 ? Math.min(Math.max(k, 0.25), 10) : 1);
}
