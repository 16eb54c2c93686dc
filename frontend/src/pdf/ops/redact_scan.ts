// The sensitive-data scan: preset patterns, a custom text or expression, and the boxes that cover
// each match on the page.

export type ScanPreset = "custom" | "email" | "phone" | "tckn" | "iban";

const PRESETS: Record<Exclude<ScanPreset, "custom">, { source: string; flags: string }> = {
  email: { source: "[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}", flags: "g" },
  phone: {
    source:
      "(?:\\+?90[\\s-]?)?(?:0?\\s?5\\d{2}[\\s-]?\\d{3}[\\s-]?\\d{2}[\\s-]?\\d{2}|\\+\\d{1,3}[\\s-]?\\(?\\d{2,4}\\)?[\\s-]?\\d{3,4}[\\s-]?\\d{2,4})",
    flags: "g",
  },
  tckn: { source: "\\b[1-9]\\d{10}\\b", flags: "g" },
  iban: { source: "\\b[A-Z]{2}\\d{2}(?:[\\s-]?[A-Z0-9]{4}){3,7}(?:[\\s-]?[A-Z0-9]{1,4})?\\b", flags: "gi" },
};

export interface ScanPattern {
  source: string;
  flags: string;
}

/** The pattern to scan with, or null (blank query, or an expression that does not compile). */
export function scanPattern(preset: ScanPreset, query: string, regex: boolean, caseSensitive: boolean): ScanPattern | null {
  if (preset !== "custom") return PRESETS[preset];
  const q = query.trim();
  if (q === "") return null;
  const source = regex ? q : q.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
  const flags = caseSensitive ? "g" : "gi";
  try {
    new RegExp(source, flags);
  } catch {
    return null;
  }
  return { source, flags };
}

/** Matches in one text: [start, length] of every non-empty match. */
export function matchSpans(text: string, p: ScanPattern): [number, number][] {
  const re = new RegExp(p.source, p.flags.includes("g") ? p.flags : p.flags + "g");
  const out: [number, number][] = [];
  for (const m of text.matchAll(re)) {
    if (m[0].length > 0 && m.index !== undefined) out.push([m.index, m[0].length]);
  }
  return out;
}

export interface ScanItem {
  str: string;
  transform?: number[];
  width?: number;
  height?: number;
}

export interface ViewportLike {
  width: number;
  height: number;
  convertToViewportRectangle(rect: number[]): number[];
}

export interface ScanHit {
  pageIndex: number;
  text: string;
  xNorm: number;
  yNorm: number;
  widthNorm: number;
  heightNorm: number;
}

const clamp01 = (v: number) => Math.min(Math.max(v, 0), 1);

/**
 * The box covering one match, built in the page's user space and mapped through its viewport
 * (scale 1, the page's own rotation), so rotated pages and offset media boxes are covered.
 */
export function hitBox(item: ScanItem, start: number, length: number, pageIndex: number, viewport: ViewportLike): ScanHit {
  const [, , c, d, e, f] = item.transform ?? [1, 0, 0, 12, 0, 0];
  const n = Math.max(1, item.str.length);
  const l = start / n;
  const u = length / n;
  const p = Math.max(Math.hypot(c, d), item.height ?? 12, 10);
  const m = Math.max(item.width ?? 0, length * p * 0.48);
  const left = e + l * m - 2.5;
  const boxW = Math.max(14, u * m + 5);
  const boxH = p + 4;
  const top = f + 0.92 * p + 2;
  const [x1, y1, x2, y2] = viewport.convertToViewportRectangle([left, top - boxH, left + boxW, top]);
  const W = viewport.width;
  const H = viewport.height;
  const xNorm = clamp01(Math.min(x1, x2) / W);
  const yNorm = clamp01(Math.min(y1, y2) / H);
  return {
    pageIndex,
    text: item.str.slice(start, start + length),
    xNorm,
    yNorm,
    widthNorm: Math.max(0.02, clamp01(Math.min(1 - xNorm, Math.abs(x2 - x1) / W))),
    heightNorm: Math.max(0.014, clamp01(Math.min(1 - yNorm, Math.abs(y2 - y1) / H))),
  };
}

export const SCAN_HIT_LIMIT = 400;
