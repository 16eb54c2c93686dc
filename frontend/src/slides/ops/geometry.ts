// Pointer geometry of the stage: moves with grid and smart guides, corner resizes and rotation.
// All lengths in points unless named otherwise.
import type { SlideElement } from "../../model";
import { clamp } from "./deck";

export const GRID_STEP = 12;
export const GUIDE_THRESHOLD = 7;
export const MIN_W = 40;
export const MIN_H = 28;

export interface GuideBox {
  id: string;
  x: number;
  y: number;
  w: number;
  h: number;
}

export interface Snapped {
  x: number;
  y: number;
  guideX?: number;
  guideY?: number;
}

type Others = readonly Pick<SlideElement, "id" | "xPt" | "yPt" | "widthPt" | "heightPt">[];

function bestPair(candidates: number[], start: number, size: number, threshold: number): { at: number; offset: number } | null {
  let best = threshold + 1;
  let found: { at: number; offset: number } | null = null;
  const anchors = [0, size / 2, size];
  for (const c of candidates) {
    for (const offset of anchors) {
      const distance = Math.abs(start + offset - c);
      if (distance < best) {
        best = distance;
        found = { at: c, offset };
      }
    }
  }
  return found;
}

/** Snaps a box's edges or centre onto the slide's centre lines and the other elements' edges and centres. */
export function snapToGuides(
  box: GuideBox,
  elements: Others,
  widthPt: number,
  heightPt: number,
  threshold = GUIDE_THRESHOLD,
): Snapped {
  const vertical = [widthPt / 2];
  const horizontal = [heightPt / 2];
  for (const e of elements) {
    if (e.id === box.id) continue;
    vertical.push(e.xPt, e.xPt + e.widthPt / 2, e.xPt + e.widthPt);
    horizontal.push(e.yPt, e.yPt + e.heightPt / 2, e.yPt + e.heightPt);
  }
  const vx = bestPair(vertical, box.x, box.w, threshold);
  const hy = bestPair(horizontal, box.y, box.h, threshold);
  const out: Snapped = {
    x: clamp(vx ? vx.at - vx.offset : box.x, 0, widthPt - box.w),
    y: clamp(hy ? hy.at - hy.offset : box.y, 0, heightPt - box.h),
  };
  if (vx) out.guideX = vx.at;
  if (hy) out.guideY = hy.at;
  return out;
}

export interface MoveStart {
  id: string;
  origX: number;
  origY: number;
  w: number;
  h: number;
}

/** Where a dragged element lands after moving (dx, dy) points: slide edges, then grid, then guides. */
export function moveTo(
  start: MoveStart,
  dx: number,
  dy: number,
  elements: Others,
  widthPt: number,
  heightPt: number,
  showGrid: boolean,
): Snapped {
  let x = clamp(start.origX + dx, 0, widthPt - start.w);
  let y = clamp(start.origY + dy, 0, heightPt - start.h);
  if (showGrid) {
    x = Math.round(x / GRID_STEP) * GRID_STEP;
    y = Math.round(y / GRID_STEP) * GRID_STEP;
  }
  const snapped = snapToGuides({ id: start.id, x, y, w: start.w, h: start.h }, elements, widthPt, heightPt);
  return { ...snapped, x: Math.round(snapped.x), y: Math.round(snapped.y) };
}

export type Corner = "nw" | "ne" | "sw" | "se";

export interface ResizeStart {
  corner: Corner;
  origX: number;
  origY: number;
  origW: number;
  origH: number;
}

export interface BoxPatch {
  xPt: number;
  yPt: number;
  widthPt: number;
  heightPt: number;
}

/**
 * The box after dragging a corner by (dx, dy). A left or top handle never moves the opposite edge:
 * the size is cut where the dragged edge reaches the slide's edge.
 */
export function resizeTo(start: ResizeStart, dx: number, dy: number, widthPt: number, heightPt: number): BoxPatch {
  const { corner, origX, origY, origW, origH } = start;
  let x = origX;
  let y = origY;
  let w: number;
  let h: number;
  if (corner === "se" || corner === "ne") {
    w = Math.max(MIN_W, Math.min(widthPt - origX, origW + dx));
  } else {
    w = Math.max(MIN_W, Math.min(origX + origW, origW - dx));
    x = Math.max(0, origX + origW - w);
  }
  if (corner === "se" || corner === "sw") {
    h = Math.max(MIN_H, Math.min(heightPt - origY, origH + dy));
  } else {
    h = Math.max(MIN_H, Math.min(origY + origH, origH - dy));
    y = Math.max(0, origY + origH - h);
  }
  return { xPt: Math.round(x), yPt: Math.round(y), widthPt: Math.round(w), heightPt: Math.round(h) };
}

/** The rotation that points the element's top at the pointer; with Shift in steps of 15°. */
export function rotationAt(pointerX: number, pointerY: number, centerX: number, centerY: number, shift: boolean): number {
  let angle = ((Math.atan2(pointerY - centerY, pointerX - centerX) * 180) / Math.PI + 90 + 360) % 360;
  if (shift) angle = Math.round(angle / 15) * 15;
  return Math.round(angle) % 360;
}

/** The element moved by a keyboard nudge, kept on the slide. */
export function nudged(e: SlideElement, dx: number, dy: number, widthPt: number, heightPt: number): SlideElement {
  const x = clamp(e.xPt + dx, 0, widthPt - e.widthPt);
  const y = clamp(e.yPt + dy, 0, heightPt - e.heightPt);
  if (x === e.xPt && y === e.yPt) return e;
  return { ...e, xPt: x, yPt: y };
}
