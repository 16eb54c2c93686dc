// The annotation exchange file: review marks travelling between copies of a PDF as JSON. Seal
// annotations never travel (a seal belongs to the file it was made on). Reading is defensive:
// a hostile file is bounded before parsing and every member is checked and clamped.
import type { PdfAnnotation } from "../../model";

export const EXCHANGE_FORMAT = "velmora-pdf-annotations";
export const MAX_EXCHANGE_BYTES = 16 * 1024 * 1024;
const MAX_ELEMENTS = 10_000;
const MAX_DEPTH = 16;

export function writeAnnotationExchangeFile(annotations: readonly PdfAnnotation[], title: string, now = new Date()): string {
  const file = {
    format: EXCHANGE_FORMAT,
    version: 1,
    documentTitle: title === "" ? "document" : title,
    exportedAt: now.toISOString(),
    annotations: annotations.filter((a) => a.kind !== "signature"),
  };
  return JSON.stringify(file, null, 2) + "\n";
}

export function exchangeFileName(title: string): string {
  const base = (title === "" ? "document" : title).replace(/\.[^.]*$/, "").replace(/[\\/:*?"<>|]+/g, "_");
  return `${base === "" ? "document" : base}.velm-annotations.json`;
}

/** Nesting depth and element count of a JSON text, by a scan that ignores string contents. */
export function jsonShape(text: string): { depth: number; elements: number } {
  let depth = 0;
  let maxDepth = 0;
  let elements = 0;
  let inString = false;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (inString) {
      if (c === 92) i++;
      else if (c === 34) inString = false;
      continue;
    }
    if (c === 34) inString = true;
    else if (c === 91 || c === 123) {
      depth++;
      elements++;
      if (depth > maxDepth) maxDepth = depth;
    } else if (c === 93 || c === 125) depth--;
    else if (c === 44) elements++;
  }
  return { depth: maxDepth, elements };
}

const KINDS = new Set(["highlight", "stickyNote", "stamp", "ink"]);
const clamp01 = (v: number) => Math.min(Math.max(v, 0), 1);
const isNum = (v: unknown): v is number => typeof v === "number" && Number.isFinite(v);

/** A colour the page may show: a CSS colour without any url(...); else the note yellow. */
export function safeColor(value: unknown, supports: (c: string) => boolean = cssSupportsColor): string {
  if (typeof value !== "string" || value.trim() === "") return "#fef08a";
  const c = value.slice(0, 64);
  if (/url\s*\(/i.test(c) || !supports(c)) return "#fef08a";
  return c;
}

function cssSupportsColor(c: string): boolean {
  return typeof CSS !== "undefined" && typeof CSS.supports === "function" ? CSS.supports("color", c) : /^#[0-9a-f]{3,8}$|^rgba?\([\d\s.,%]+\)$|^transparent$/i.test(c.trim());
}

/** Raster images only: an SVG could carry script or remote references. */
export function safeImageUrl(value: unknown): string | null {
  return typeof value === "string" && /^data:image\/(png|jpeg|webp);base64,/i.test(value) ? value : null;
}

/** New annotations from an exchange file, or null when it holds none usable. */
export function readAnnotationExchangeFile(
  text: string,
  lastPageIndex: number,
  now = new Date(),
  supports?: (c: string) => boolean,
): PdfAnnotation[] | null {
  if (text.length > MAX_EXCHANGE_BYTES) return null;
  const shape = jsonShape(text);
  if (shape.depth > MAX_DEPTH || shape.elements > MAX_ELEMENTS) return null;
  let root: unknown;
  try {
    root = JSON.parse(text);
  } catch {
    return null;
  }
  let list: unknown;
  if (Array.isArray(root)) list = root;
  else if (root !== null && typeof root === "object" && Array.isArray((root as { annotations?: unknown }).annotations))
    list = (root as { annotations: unknown[] }).annotations;
  else return null;
  const t = now.getTime();
  const out: PdfAnnotation[] = [];
  (list as unknown[]).forEach((el, k) => {
    if (el === null || typeof el !== "object" || Array.isArray(el)) return;
    const e = el as Record<string, unknown>;
    if (typeof e.kind !== "string" || !KINDS.has(e.kind)) return;
    const kind = e.kind as PdfAnnotation["kind"];
    let points: [number, number][] | null = null;
    if (kind === "ink") {
      const pts: [number, number][] = [];
      if (Array.isArray(e.points)) {
        for (const p of e.points) {
          if (Array.isArray(p) && p.length >= 2 && isNum(p[0]) && isNum(p[1])) pts.push([clamp01(p[0]), clamp01(p[1])]);
        }
      }
      if (pts.length < 2) return;
      points = pts;
    }
    const pageIndex = Number.isInteger(e.pageIndex) ? Math.min(Math.max(e.pageIndex as number, 0), Math.max(0, lastPageIndex)) : 0;
    const box = (v: unknown, d: number) => (isNum(v) ? clamp01(v) : d);
    out.push({
      id: `imp-${t}-${k}`,
      pageIndex,
      kind,
      xNorm: box(e.xNorm, 0.1),
      yNorm: box(e.yNorm, 0.1),
      widthNorm: Math.max(0.02, box(e.widthNorm, 0.25)),
      heightNorm: Math.max(0.02, box(e.heightNorm, 0.06)),
      color: safeColor(e.color, supports),
      text: typeof e.text === "string" ? e.text.slice(0, 4000) : null,
      imageDataUrl: safeImageUrl(e.imageDataUrl),
      points,
      author: typeof e.author === "string" && e.author.trim() !== "" ? e.author.slice(0, 120) : "Velmora",
      createdAt: typeof e.createdAt === "string" ? e.createdAt : now.toISOString(),
    });
  });
  return out.length > 0 ? out : null;
}
