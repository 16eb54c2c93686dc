// The annotation contract of the viewer: display classes by kind and text prefix, the roles the
// tools create, and the geometry of moving, resizing and turning boxes with the view.
import { isRedaction, type PdfAnnotation, type PdfAnnotationKind } from "../../model";
import { boxFromView, boxToView, type PageBox } from "./page_space";

export type AnnotationClass =
  | "redaction"
  | "watermark"
  | "bates"
  | "headerFooter"
  | "pageNumber"
  | "imageStamp"
  | "textStamp"
  | "textBox"
  | "highlight"
  | "stickyNote"
  | "ink"
  | "seal";

export function annotationClass(a: Pick<PdfAnnotation, "kind" | "text">): AnnotationClass {
  const text = a.text ?? "";
  if (isRedaction(a)) return "redaction";
  if (a.kind === "stamp") {
    if (text.startsWith("STAMP_WM:")) return "watermark";
    if (text.startsWith("STAMP_BATES:")) return "bates";
    if (text.startsWith("STAMP_HF:")) return "headerFooter";
    if (text.startsWith("STAMP_PNUM:")) return "pageNumber";
    if (text === "STAMP_IMG:") return "imageStamp";
    if (text.startsWith("STAMP:")) return "textStamp";
    return "textBox";
  }
  if (a.kind === "highlight") return "highlight";
  if (a.kind === "stickyNote") return "stickyNote";
  if (a.kind === "ink") return "ink";
  return "seal";
}

export { isRedaction };

/** The text shown on the page for an annotation of its class. */
export function shownText(a: Pick<PdfAnnotation, "kind" | "text">): string {
  const text = a.text ?? "";
  switch (annotationClass(a)) {
    case "redaction":
    case "imageStamp":
    case "ink":
      return "";
    case "watermark":
      return text.slice(9);
    case "bates":
      return text.slice(12);
    case "headerFooter":
      return text.slice(11);
    case "pageNumber":
      return text.slice(11);
    case "textStamp":
      return text.slice(6);
    default:
      return text;
  }
}

/** Alignment of a header or footer: its letter after the prefix. */
export function headerFooterAlign(text: string): "left" | "center" | "right" {
  const letter = text.charAt(9);
  return letter === "C" ? "center" : letter === "R" ? "right" : "left";
}

export const HIGHLIGHT_COLORS = [
  "rgba(254, 240, 138, 0.55)",
  "rgba(187, 247, 208, 0.55)",
  "rgba(186, 230, 253, 0.55)",
  "rgba(251, 207, 232, 0.55)",
] as const;
export const INK_COLORS = ["#0e6785", "#dc2626", "#059669", "#1e293b"] as const;

export type QuickRole = "highlight" | "stickyNote" | "textBox" | "redaction";

interface Box {
  x: number;
  y: number;
  w: number;
  h: number;
}

function record(
  id: string,
  pageIndex: number,
  kind: PdfAnnotationKind,
  box: Box,
  color: string,
  text: string | null,
  author: string,
  now: Date,
): PdfAnnotation {
  return {
    id,
    pageIndex,
    kind,
    xNorm: box.x,
    yNorm: box.y,
    widthNorm: box.w,
    heightNorm: box.h,
    color,
    text,
    imageDataUrl: null,
    points: null,
    author,
    createdAt: now.toISOString(),
  };
}

/**
 * A highlight, sticky note, text box or redaction box on the 0-based page. Notes and text boxes
 * start empty: words of ours in them would be saved as the person's if they typed nothing.
 */
export function quickAnnotation(role: QuickRole, pageIndex: number, highlightColor: string, now: Date): PdfAnnotation {
  const ms = now.getTime();
  switch (role) {
    case "highlight":
      return record(`ann-${ms}`, pageIndex, "highlight", { x: 0.08, y: 0.16, w: 0.52, h: 0.045 }, highlightColor, null, "Velmora", now);
    case "redaction":
      return record(`redact-${ms}`, pageIndex, "highlight", { x: 0.12, y: 0.28, w: 0.38, h: 0.048 }, "#090d16", "REDACT", "Velmora", now);
    case "stickyNote":
      return record(`ann-${ms}`, pageIndex, "stickyNote", { x: 0.65, y: 0.22, w: 0.26, h: 0.1 }, "#fef3c7", "", "Velmora", now);
    case "textBox":
      return record(`ann-${ms}`, pageIndex, "stamp", { x: 0.14, y: 0.34, w: 0.36, h: 0.075 }, "#0e6785", "", "Velmora", now);
  }
}

/** A highlight or redaction box over selected text: the `index`-th line box of one selection. */
export function selectionMark(role: "highlight" | "redaction", box: PageBox & { pageIndex: number }, index: number, highlightColor: string, now: Date): PdfAnnotation {
  const plain = quickAnnotation(role, box.pageIndex, highlightColor, now);
  return { ...plain, id: `${plain.id}-${index}`, xNorm: box.xNorm, yNorm: box.yNorm, widthNorm: box.widthNorm, heightNorm: box.heightNorm };
}

export function textStamp(label: string, color: string, pageIndex: number, now: Date): PdfAnnotation {
  return record(`stamp-${now.getTime()}`, pageIndex, "stamp", { x: 0.62, y: 0.1, w: 0.28, h: 0.075 }, color, `STAMP:${label}`, "Velmora", now);
}

const randomSuffix = () => Math.floor(Math.random() * 36 ** 4).toString(36).padStart(4, "0");

export function formMark(mark: "✓" | "✗", pageIndex: number, author: string, now: Date): PdfAnnotation {
  const color = mark === "✓" ? "#0d8a78" : "#dc2626";
  return record(`mark-${now.getTime()}-${randomSuffix()}`, pageIndex, "stamp", { x: 0.44, y: 0.32, w: 0.06, h: 0.045 }, color, `STAMP:${mark}`, author, now);
}

export function imageStamp(dataUrl: string, pageIndex: number, now: Date): PdfAnnotation {
  const a = record(`imgstamp-${now.getTime()}`, pageIndex, "stamp", { x: 0.62, y: 0.72, w: 0.24, h: 0.14 }, "transparent", "STAMP_IMG:", "Velmora", now);
  return { ...a, imageDataUrl: dataUrl };
}

const round4 = (v: number) => Math.round(v * 10000) / 10000;
const clamp = (v: number, lo: number, hi: number) => Math.min(Math.max(v, lo), Math.max(lo, hi));

/** An ink stroke from pointer fractions; null for fewer than two points (a lone click). */
export function inkStroke(points: readonly [number, number][], color: string, pageIndex: number, now: Date): PdfAnnotation | null {
  if (points.length < 2) return null;
  const pts = points.map(([x, y]) => [round4(clamp(x, 0, 1)), round4(clamp(y, 0, 1))] as [number, number]);
  return { ...record(`ink-${now.getTime()}`, pageIndex, "ink", { x: 0, y: 0, w: 1, h: 1 }, color, null, "Velmora", now), points: pts };
}

export function duplicateOf(a: PdfAnnotation, pageIndex: number, now: Date): PdfAnnotation {
  return {
    ...a,
    id: `dup-${now.getTime()}-${randomSuffix()}`,
    pageIndex,
    xNorm: clamp(a.xNorm + 0.03, 0, 1 - a.widthNorm),
    yNorm: clamp(a.yNorm + 0.03, 0, 1 - a.heightNorm),
    createdAt: now.toISOString(),
  };
}

export interface DragStart {
  x0: number;
  y0: number;
  w0: number;
  h0: number;
}

/** A box dragged by (dx, dy) fractions of the page: it stays wholly on the page. */
export function movedBox(s: DragStart, dx: number, dy: number): { xNorm: number; yNorm: number } {
  return { xNorm: clamp(s.x0 + dx, 0, 1 - s.w0), yNorm: clamp(s.y0 + dy, 0, 1 - s.h0) };
}

/** A box resized by (dx, dy) fractions: at least 0.04 x 0.025, never past the page's edge. */
export function resizedBox(s: DragStart, dx: number, dy: number): { widthNorm: number; heightNorm: number } {
  return { widthNorm: clamp(s.w0 + dx, 0.04, 1 - s.x0), heightNorm: clamp(s.h0 + dy, 0.025, 1 - s.y0) };
}

/** Drags work in the turned view, where the pointer moves, and land back on the upright page. */
export function dragInView(a: PageBox, mode: "move" | "resize", dx: number, dy: number, rotation: number): PageBox {
  const v = boxToView(a, rotation);
  const s = { x0: v.xNorm, y0: v.yNorm, w0: v.widthNorm, h0: v.heightNorm };
  const next = mode === "move" ? { ...v, ...movedBox(s, dx, dy) } : { ...v, ...resizedBox(s, dx, dy) };
  return boxFromView(next, rotation);
}

/** One review line per annotation: "- [ ] P{page} [{KIND}]: {text}". */
export function checklistLines(list: readonly PdfAnnotation[]): string {
  return list
    .map((a) => {
      const text = (a.text ?? "").replace(/^(STAMP_WM:|STAMP_PNUM:|STAMP_IMG:|STAMP:)/, "").trim() || a.kind;
      return `- [ ] P${a.pageIndex + 1} [${a.kind.toUpperCase()}]: ${text.replace(/\r?\n/g, " ")}`;
    })
    .join("\n");
}
