// Zoom steps, page clamps, annotated-page jumps and canvas budgets of the PDF view.
import type { PdfAnnotation } from "../../model";

const round2 = (z: number) => Math.round(z * 100) / 100;

export const zoomIn = (z: number) => round2(Math.min(2.4, z + 0.15));
/** The ribbon and the "-" key stop at 60 %, the status bar's button at 50 %. */
export const zoomOut = (z: number, floor: 0.6 | 0.5 = 0.6) => round2(Math.max(floor, z - 0.15));
export const ZOOM_PRESETS = [50, 75, 100, 115, 125, 150, 200] as const;

export function clampPage(page: number, total: number): number {
  if (!Number.isFinite(page)) return 1;
  return Math.min(Math.max(1, Math.trunc(page)), Math.max(1, total));
}

/** How far the wheel must push past a page's edge to turn the page: one notch of a mouse wheel. */
export const WHEEL_TURN_PX = 100;

/**
 * The wheel in the single-page view: scrolling past the page's end (or start) gathers the push and
 * turns one page once it reaches a notch; a push the other way, or one inside the page, starts over.
 */
export function wheelTurn(pending: number, deltaY: number, atStart: boolean, atEnd: boolean): { turn: -1 | 0 | 1; pending: number } {
  const pushing = (deltaY > 0 && atEnd) || (deltaY < 0 && atStart);
  if (!pushing) return { turn: 0, pending: 0 };
  const total = Math.sign(pending) === Math.sign(deltaY) ? pending + deltaY : deltaY;
  if (Math.abs(total) < WHEEL_TURN_PX) return { turn: 0, pending: total };
  return { turn: total > 0 ? 1 : -1, pending: 0 };
}

/** The zoom Ctrl with `key` asks for ("+" or "=" in, "-" out, "0" back to 100 %); null for other keys. */
export function keyZoom(key: string, zoom: number): number | null {
  if (key === "+" || key === "=") return zoomIn(zoom);
  if (key === "-") return zoomOut(zoom);
  if (key === "0") return 1;
  return null;
}

/** The page field takes whole numbers in 1..total only; anything else is null. */
export function parsePageField(text: string, total: number): number | null {
  if (!/^\s*\d+\s*$/.test(text)) return null;
  const n = Number(text);
  return n >= 1 && n <= total ? n : null;
}

/** Distinct 1-based pages carrying annotations, within 1..total, ascending. */
export function annotatedPages(annotations: readonly PdfAnnotation[], total: number): number[] {
  const set = new Set<number>();
  for (const a of annotations) {
    const p = a.pageIndex + 1;
    if (p >= 1 && p <= total) set.add(p);
  }
  return [...set].sort((a, b) => a - b);
}

/** The next (or previous) annotated page from `page`, wrapping around; null without any. */
export function stepAnnotatedPage(pages: readonly number[], page: number, forward: boolean): number | null {
  if (pages.length === 0) return null;
  if (forward) return pages.find((p) => p > page) ?? pages[0];
  for (let i = pages.length - 1; i >= 0; i--) if (pages[i] < page) return pages[i];
  return pages[pages.length - 1];
}

export const rotateBy = (rotation: number, delta: number) => (((rotation + delta) % 360) + 360) % 360;

/** Canvases stay under this many device pixels whatever the zoom. */
export const MAX_CANVAS_PIXELS = 16_000_000;

export function pixelRatio(width: number, height: number, device: number): number {
  let r = Math.min(device || 1, 2);
  const area = width * height;
  if (area * r * r > MAX_CANVAS_PIXELS) r = Math.sqrt(MAX_CANVAS_PIXELS / Math.max(1, area));
  return r;
}

export const KEEP_RENDERED = 30;

/** The pages to keep rendered: the newly seen first, then the earlier ones, at most `keep`. */
export function keepRecent(recent: readonly number[], seen: readonly number[], keep = KEEP_RENDERED): number[] {
  const out = [...seen];
  for (const p of recent) if (!out.includes(p)) out.push(p);
  return out.slice(0, keep);
}
