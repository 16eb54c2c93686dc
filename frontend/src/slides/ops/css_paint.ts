import { deepSeaTheme, type SlideTheme } from "../../model";

// What the stage may hand to CSS as a paint: a colour, a linear gradient of colours, or a picture
// given as a data: image address. Anything else from a file is kept in the deck but not painted.

const HEX = /^#(?:[0-9a-f]{3}|[0-9a-f]{4}|[0-9a-f]{6}|[0-9a-f]{8})$/i;
const NAMED = /^[a-z]{3,20}$/i;
const FUNC = /^(?:rgba?|hsla?)\(\s*[-+0-9.%,\s/deg]*\)$/i;
const STOP = /^(#[0-9a-f]{3,8}|(?:rgba?|hsla?)\([-+0-9.%,\s/deg]*\)|[a-z]{3,20})(\s+-?[0-9.]+%?)?$/i;
const DATA_URL = /^data:image\/[a-z0-9.+-]+(;[a-z0-9=.+-]+)*,[a-z0-9+/=%\s._-]*$/i;

// Pictures can be tens of megabytes of text: the answers for long values are remembered, so that
// redrawing an element does not scan its picture again. Records keep the same string when edited.
const LONG = 4096;
const rememberedPaints = new Map<string, boolean>();
const rememberedSources = new Map<string, boolean>();

/** `test` of a value, remembered for long values (keyed by the stored text itself, never a slice). */
function rememberedTest(remembered: Map<string, boolean>, value: string, test: (v: string) => boolean): boolean {
  if (value.length < LONG) return test(value);
  let known = remembered.get(value);
  if (known === undefined) {
    known = test(value);
    if (remembered.size >= 32) remembered.delete(remembered.keys().next().value!);
    remembered.set(value, known);
  }
  return known;
}

export function isColor(value: string): boolean {
  const v = value.trim();
  return HEX.test(v) || FUNC.test(v) || (NAMED.test(v) && v.toLowerCase() !== "inherit" && v.toLowerCase() !== "initial");
}

/** Splits at commas outside parentheses. */
function topLevelParts(text: string): string[] {
  const parts: string[] = [];
  let depth = 0;
  let start = 0;
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (c === "(") depth++;
    else if (c === ")") depth--;
    else if (c === "," && depth === 0) {
      parts.push(text.slice(start, i).trim());
      start = i + 1;
    }
  }
  parts.push(text.slice(start).trim());
  return parts;
}

function isGradient(value: string): boolean {
  const m = /^linear-gradient\(\s*(-?[0-9.]+)deg\s*,(.*)\)$/is.exec(value.trim());
  if (m === null || !Number.isFinite(Number(m[1]))) return false;
  const stops = topLevelParts(m[2]);
  return stops.length >= 2 && stops.every((s) => STOP.test(s));
}

export function isImagePaint(value: string): boolean {
  return rememberedTest(rememberedPaints, value, (text) => {
    const v = text.trim();
    return v.startsWith("url(") && v.endsWith(")") && DATA_URL.test(v.slice(4, -1));
  });
}

/**
 * The size in points at which a picture paint repeats (its data address carries `;tile=WxH`, as
 * the readers write a tiled background), else null: the picture then covers the slide.
 */
export function paintTile(value: string): { w: number; h: number } | null {
  const m = /^url\(data:image\/[a-z0-9.+-]+(?:;[a-z0-9=.+-]+?)*?;tile=([0-9]+(?:\.[0-9]+)?)x([0-9]+(?:\.[0-9]+)?)[;,]/i.exec(value.slice(0, 256));
  if (m === null) return null;
  const w = Number(m[1]);
  const h = Number(m[2]);
  return w > 0 && h > 0 ? { w, h } : null;
}

/** A fill of lines in one colour over another, as a file named it. */
export interface PatternPaint {
  preset: string;
  fg: string;
  bg: string;
}

const PATTERN = /^pattern\(\s*([a-z0-9]{1,32})\s*,\s*(#[0-9a-f]{6})\s*,\s*(#[0-9a-f]{6})\s*\)$/i;

/** The pattern a fill text "pattern(<preset>, #fg, #bg)" names, else null. */
export function patternPaint(value: string | null | undefined): PatternPaint | null {
  const m = typeof value === "string" ? PATTERN.exec(value.trim()) : null;
  return m === null ? null : { preset: m[1], fg: m[2], bg: m[3] };
}

/**
 * Which way a preset's lines run (0 across, 90 down, 45 rising, 135 falling), whether a second
 * set crosses them, and their spacing; grids, dots and shapes count as fine crossing lines.
 */
export function patternLines(preset: string): { angle: number; crossed: boolean; gap: number } {
  const gap = /^(wd|lg)/.test(preset) ? 8 : /^(dk|sm)/.test(preset) ? 3 : 4;
  if (/DiagCross|^diagCross$|diagBrick|^trellis$/.test(preset)) return { angle: 45, crossed: true, gap };
  if (/UpDiag|^upDiag$/.test(preset)) return { angle: 45, crossed: false, gap };
  if (/DnDiag|^dnDiag$/.test(preset)) return { angle: 135, crossed: false, gap };
  if (/Vert|^vert$/.test(preset)) return { angle: 90, crossed: false, gap };
  if (/Horz|^horz$/.test(preset)) return { angle: 0, crossed: false, gap };
  return { angle: 0, crossed: true, gap };
}

/** A pattern as CSS backgrounds: stripes of its colour over its background colour. */
function patternCss(p: PatternPaint): string {
  const { angle, crossed, gap } = patternLines(p.preset);
  // A CSS gradient runs across its stripes, its angle clockwise from up: lines rising at `a`
  // degrees come from a gradient at 180 - a.
  const stripes = (a: number) => `repeating-linear-gradient(${(180 - (a % 180)) % 180}deg, ${p.fg} 0 1px, transparent 1px ${gap}px)`;
  const layers = [stripes(angle)];
  if (crossed) layers.push(stripes(angle + 90));
  return `${layers.join(", ")}, ${p.bg}`;
}

/** The value when it is a paint the stage draws, else null. */
export function cssPaint(value: string | null | undefined): string | null {
  if (value === null || value === undefined) return null;
  const pattern = patternPaint(value);
  if (pattern !== null) return patternCss(pattern);
  if (value.startsWith("url(")) return isImagePaint(value) ? value : null;
  if (isColor(value) || isGradient(value)) return value.trim();
  return null;
}

/** A picture address the stage loads: data: image addresses only. */
export function safeImageSrc(value: string | null | undefined): string | null {
  return typeof value === "string" && rememberedTest(rememberedSources, value, (v) => DATA_URL.test(v)) ? value : null;
}

/** A value for a colour field (six hex digits), or the fallback. */
export function colorField(value: string | null | undefined, fallback: string): string {
  return typeof value === "string" && /^#[0-9a-f]{6}$/i.test(value) ? value.toLowerCase() : fallback;
}

const THEME_COLOURS = ["background", "surface", "primary", "accent", "textPrimary", "textMuted"] as const;
const fallbackTheme = deepSeaTheme();
const safeThemes = new WeakMap<SlideTheme, SlideTheme>();

/** The theme with every colour the stage cannot paint replaced by the default theme's, for drawing only. */
export function paintableTheme(theme: SlideTheme): SlideTheme {
  let safe = safeThemes.get(theme);
  if (safe === undefined) {
    safe = { ...theme };
    for (const key of THEME_COLOURS) safe[key] = cssPaint(theme[key]) ?? fallbackTheme[key];
    safeThemes.set(theme, safe);
  }
  return safe;
}
