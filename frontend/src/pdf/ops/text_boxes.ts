// Boxes over text: the glyphs of a run of characters of a text item, from the item's own geometry
// (baseline, advance, font size, the font's ascent and descent), carried into page fractions
// through the page/screen mapping. Highlight, redaction and the sensitive-data scan mark text with
// these boxes, one per line.
import { boxAround, userToPage, type PageBox, type PageFrame } from "./page_space";

/** A text item as the renderer gives it, its transform in the page's user space. */
export interface TextItemGeometry {
  str: string;
  /** [a, b, c, d, e, f]: baseline direction and size (a, b), up and font size (c, d), origin (e, f). */
  transform: readonly number[];
  /** Advance of the whole item along its baseline, in user units. */
  width: number;
  /** The font's ascent and descent as fractions of the font size (descent below zero). */
  ascent?: number;
  descent?: number;
  /** The font family the item's text is measured in. */
  fontFamily?: string;
}

/** Ink above (ascent, above zero) and below (descent, below zero) the baseline, in em. */
export interface Extent {
  ascent: number;
  descent: number;
}

/** How texts measure in a font family. */
export interface Measure {
  /** Advance width, in any unit (only ratios are used). */
  width(text: string, fontFamily: string): number;
  /** The ink of the text, or null when it cannot be told. */
  ink(text: string, fontFamily: string): Extent | null;
}

/** Characters spread by count, no ink known: what measuring falls back to. */
export const countMeasure: Measure = { width: (text) => Array.from(text).length, ink: () => null };

// Capitals and descenders: the extent of a line of text where the font tells none.
const LINE_SAMPLE = "Hg";

/**
 * The extent of a line in the item's font: the font's own ascent and descent, or where the file
 * gives neither (some writers store zeros), the ink of capitals and descenders in the family the
 * text is measured in, else 0.8 and -0.2.
 */
export function lineExtent(item: Pick<TextItemGeometry, "ascent" | "descent" | "fontFamily">, measure: Measure): Extent {
  const ascent = item.ascent ?? 0;
  const descent = item.descent ?? 0;
  if (ascent > 0 || descent < 0) {
    const a = ascent > 0 ? ascent : 1 + descent;
    return { ascent: a, descent: descent < 0 ? descent : a - 1 };
  }
  const ink = measure.ink(LINE_SAMPLE, item.fontFamily ?? "sans-serif");
  return ink && ink.ascent > 0 ? ink : { ascent: 0.8, descent: -0.2 };
}

/**
 * The fraction of the item's advance before character `k` (UTF-16 index): measured prefixes,
 * so a narrow "i" and a wide "W" take their own share.
 */
export function advanceAt(item: Pick<TextItemGeometry, "str" | "fontFamily">, k: number, measure: Measure): number {
  if (k <= 0) return 0;
  if (k >= item.str.length) return 1;
  const family = item.fontFamily ?? "sans-serif";
  const whole = measure.width(item.str, family);
  if (!(whole > 0)) return k / item.str.length;
  return Math.min(1, Math.max(0, measure.width(item.str.slice(0, k), family) / whole));
}

/**
 * The page box over characters [start, end) of an item: across, their measured share of the item's
 * advance; up and down, the line's extent grown to any ink of these characters beyond it (accents
 * over capitals, a cedilla).
 */
export function glyphBox(frame: Pick<PageFrame, "view" | "pageRotation">, item: TextItemGeometry, start: number, end: number, measure: Measure): PageBox {
  const [a, b, c, d, e, f] = item.transform.length >= 6 ? item.transform : [1, 0, 0, 12, 0, 0];
  const along = Math.hypot(a, b);
  const [ux, uy] = along > 0 ? [a / along, b / along] : [1, 0];
  const size = Math.hypot(c, d);
  const [vx, vy] = size > 0 ? [c, d] : [-uy * 12, ux * 12];
  const line = lineExtent(item, measure);
  const ink = end > start ? measure.ink(item.str.slice(start, end), item.fontFamily ?? "sans-serif") : null;
  const ascent = Math.max(line.ascent, ink?.ascent ?? 0);
  const descent = Math.min(line.descent, ink?.descent ?? 0);
  const t0 = item.width * advanceAt(item, start, measure);
  const t1 = item.width * advanceAt(item, end, measure);
  const corner = (t: number, up: number) => userToPage(frame, e + ux * t + vx * up, f + uy * t + vy * up);
  return boxAround([corner(t0, descent), corner(t1, descent), corner(t0, ascent), corner(t1, ascent)]);
}

/** A selected run of characters of one item on a page. */
export interface TextPick {
  pageIndex: number;
  item: number;
  start: number;
  end: number;
}

export interface PageText {
  frame: Pick<PageFrame, "view" | "pageRotation">;
  items: readonly TextItemGeometry[];
}

export interface LineBox extends PageBox {
  pageIndex: number;
}

/**
 * One box per line of the picked text: the picks' glyph boxes, those whose items share a baseline
 * (same direction, baselines within a quarter of the font size) merged into one.
 */
export function lineBoxes(picks: readonly TextPick[], pages: ReadonlyMap<number, PageText>, measure: Measure): LineBox[] {
  interface Line {
    pageIndex: number;
    angle: number;
    /** Baseline offset across the direction of writing, in user units. */
    across: number;
    size: number;
    box: PageBox;
  }
  const lines: Line[] = [];
  for (const pick of picks) {
    const page = pages.get(pick.pageIndex);
    const item = page?.items[pick.item];
    if (!page || !item || pick.end <= pick.start || item.str.slice(pick.start, pick.end).trim() === "") continue;
    const [a, b, c, d, e, f] = item.transform;
    const angle = Math.round((Math.atan2(b, a) * 180) / Math.PI);
    const along = Math.hypot(a, b) || 1;
    const across = (-b / along) * e + (a / along) * f;
    const size = Math.hypot(c, d) || 12;
    const box = glyphBox(page.frame, item, pick.start, pick.end, measure);
    const line = lines.find((l) => l.pageIndex === pick.pageIndex && l.angle === angle && Math.abs(l.across - across) <= 0.25 * Math.min(size, l.size));
    if (line) line.box = union(line.box, box);
    else lines.push({ pageIndex: pick.pageIndex, angle, across, size, box });
  }
  return lines.map((l) => ({ pageIndex: l.pageIndex, ...clampBox(l.box) }));
}

function union(p: PageBox, q: PageBox): PageBox {
  return boxAround([
    [p.xNorm, p.yNorm],
    [p.xNorm + p.widthNorm, p.yNorm + p.heightNorm],
    [q.xNorm, q.yNorm],
    [q.xNorm + q.widthNorm, q.yNorm + q.heightNorm],
  ]);
}

/** A box kept on the page. */
export function clampBox(b: PageBox): PageBox {
  const x1 = Math.min(Math.max(b.xNorm, 0), 1);
  const y1 = Math.min(Math.max(b.yNorm, 0), 1);
  const x2 = Math.min(Math.max(b.xNorm + b.widthNorm, 0), 1);
  const y2 = Math.min(Math.max(b.yNorm + b.heightNorm, 0), 1);
  return { xNorm: x1, yNorm: y1, widthNorm: x2 - x1, heightNorm: y2 - y1 };
}
