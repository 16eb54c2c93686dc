// Highlighted stretches of an element's text: offsets count code points, so that both sides of
// the command boundary cut the text alike.
import type { SlideTextMark } from "../../model";

export interface MarkedPiece {
  text: string;
  /** The colour behind the piece; null when none. */
  highlight: string | null;
  /** The mark over the piece where it gives its words a look or link of their own. */
  look?: SlideTextMark;
}

function hasLook(m: SlideTextMark): boolean {
  return m.fontSizePt != null || m.color != null || m.bold != null || m.italic != null || m.fontFamily != null || m.link != null || m.underline != null;
}

/** Each line of `text` cut where marks begin and end; an empty line has no pieces. */
export function markedLines(text: string, marks: SlideTextMark[] | null | undefined): MarkedPiece[][] {
  const lines: MarkedPiece[][] = [[]];
  let point = 0;
  let mark = 0;
  const list = marks ?? [];
  const at = (p: number): SlideTextMark | null => {
    while (mark < list.length && list[mark].end <= p) mark++;
    return mark < list.length && list[mark].start <= p ? list[mark] : null;
  };
  for (const ch of text) {
    if (ch === "\n") {
      lines.push([]);
    } else {
      const m = at(point);
      const highlight = m && m.highlight ? m.highlight : null;
      const look = m && hasLook(m) ? m : undefined;
      const line = lines[lines.length - 1];
      const last = line[line.length - 1];
      if (last && last.highlight === highlight && last.look === look) last.text += ch;
      else line.push(look ? { text: ch, highlight, look } : { text: ch, highlight });
    }
    point++;
  }
  return lines;
}

/**
 * The marks of `next` after an edit of `prev`: marks before the edit stay, marks after it move
 * with their words, a mark holding the edit takes in what was typed there, and what was deleted
 * leaves its marks.
 */
export function carryMarks(prev: string, next: string, marks: SlideTextMark[] | null | undefined): SlideTextMark[] | null | undefined {
  if (!marks || marks.length === 0) return marks;
  const a = Array.from(prev);
  const b = Array.from(next);
  let head = 0;
  while (head < a.length && head < b.length && a[head] === b[head]) head++;
  let tail = 0;
  while (tail < a.length - head && tail < b.length - head && a[a.length - 1 - tail] === b[b.length - 1 - tail]) tail++;
  const oldEnd = a.length - tail;
  const newEnd = b.length - tail;
  const shift = newEnd - oldEnd;
  const out: SlideTextMark[] = [];
  for (const m of marks) {
    const start = m.start < head ? m.start : m.start >= oldEnd ? m.start + shift : newEnd;
    const end = m.end >= oldEnd && m.end > head ? m.end + shift : m.end <= head ? m.end : head;
    if (end > start) out.push({ ...m, start, end });
  }
  return out.length > 0 ? out : null;
}
