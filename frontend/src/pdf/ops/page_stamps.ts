// Page-wide stamps: watermark, page numbers, Bates numbers and a three-zone header and footer.
// Each tool replaces its own earlier stamps, told apart by their text prefix.
import type { PdfAnnotation } from "../../model";
import { parsePageRange } from "./page_range";

function stamp(id: string, pageIndex: number, text: string, color: string, box: [number, number, number, number], author: string, now: Date): PdfAnnotation {
  return {
    id,
    pageIndex,
    kind: "stamp",
    xNorm: box[0],
    yNorm: box[1],
    widthNorm: box[2],
    heightNorm: box[3],
    color,
    text,
    imageDataUrl: null,
    points: null,
    author,
    createdAt: now.toISOString(),
  };
}

export const withoutPrefix = (list: readonly PdfAnnotation[], prefix: string) =>
  list.filter((a) => !(a.text ?? "").startsWith(prefix));

export const hasPrefix = (list: readonly PdfAnnotation[], prefix: string) => list.some((a) => (a.text ?? "").startsWith(prefix));

const pages = (total: number) => Array.from({ length: Math.max(1, total) }, (_, i) => i);

export function watermarkStamps(label: string, total: number, now: Date): PdfAnnotation[] {
  const ms = now.getTime();
  return pages(total).map((i) => stamp(`wm-${ms}-${i}`, i, `STAMP_WM:${label}`, "rgba(100, 116, 139, 0.42)", [0.18, 0.42, 0.64, 0.14], "Velmora", now));
}

export function pageNumberStamps(total: number, now: Date): PdfAnnotation[] {
  const ms = now.getTime();
  const n = Math.max(1, total);
  return pages(total).map((i) => stamp(`pnum-${ms}-${i}`, i, `STAMP_PNUM:${i + 1} / ${n}`, "#475569", [0.78, 0.94, 0.18, 0.035], "Velmora", now));
}

export type BatesPosition = "br" | "bl" | "tr" | "tl";
export interface BatesOptions {
  prefix: string;
  suffix: string;
  startNum: number;
  digits: number;
  position: BatesPosition;
}

export function batesLabel(o: BatesOptions, pageIndex: number): string {
  const width = Math.max(1, Math.min(10, o.digits));
  return o.prefix + String(Math.max(0, o.startNum + pageIndex)).padStart(width, "0") + o.suffix;
}

export function batesStamps(o: BatesOptions, total: number, author: string, now: Date): PdfAnnotation[] {
  const ms = now.getTime();
  const x = o.position === "bl" || o.position === "tl" ? 0.04 : 0.72;
  const y = o.position === "tl" || o.position === "tr" ? 0.03 : 0.945;
  return pages(total).map((i) => stamp(`bates-${ms}-${i}`, i, `STAMP_BATES:${batesLabel(o, i)}`, "#0e6785", [x, y, 0.24, 0.035], author, now));
}

/** Header and footer zones in order: header left, centre, right, footer left, centre, right. */
export const HF_ZONES = [
  { letter: "L", x: 0.05, w: 0.28, y: 0.024 },
  { letter: "C", x: 0.34, w: 0.32, y: 0.024 },
  { letter: "R", x: 0.67, w: 0.28, y: 0.024 },
  { letter: "L", x: 0.05, w: 0.28, y: 0.946 },
  { letter: "C", x: 0.34, w: 0.32, y: 0.946 },
  { letter: "R", x: 0.67, w: 0.28, y: 0.946 },
] as const;

export interface HfTokens {
  page: number;
  total: number;
  date: string;
  title: string;
}

/** Replaces {{page}}, {{total}}, {{date}} and {{title}} (any case, spaces inside the braces allowed). */
export function fillHfTokens(template: string, v: HfTokens): string {
  const title = (v.title === "" ? "PDF" : v.title).replace(/\.pdf$/i, "");
  return template.replace(/\{\{\s*(page|total|date|title)\s*\}\}/gi, (_m, name: string) => {
    switch (name.toLowerCase()) {
      case "page":
        return String(v.page);
      case "total":
        return String(v.total);
      case "date":
        return v.date;
      default:
        return title;
    }
  });
}

/** Stamps for six zone templates over the range (all pages when blank). */
export function headerFooterStamps(
  templates: readonly string[],
  rangeSpec: string,
  total: number,
  tokens: { date: string; title: string },
  author: string,
  now: Date,
): PdfAnnotation[] {
  const n = Math.max(1, total);
  const list = rangeSpec.trim() === "" ? pages(n).map((i) => i + 1) : [...parsePageRange(rangeSpec, n)].sort((a, b) => a - b);
  const out: PdfAnnotation[] = [];
  const ms = now.getTime();
  for (const page of list) {
    HF_ZONES.forEach((zone, z) => {
      const template = templates[z] ?? "";
      if (template.trim() === "") return;
      const text = fillHfTokens(template, { page, total: n, ...tokens }).trim();
      if (text === "") return;
      out.push(stamp(`hf-${ms}-${page}-${z}`, page - 1, `STAMP_HF:${zone.letter}:${text}`, "#334155", [zone.x, zone.y, zone.w, 0.032], author, now));
    });
  }
  return out;
}
