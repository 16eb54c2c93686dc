// Page texts with what lies under redaction boxes left out. The boxes are fractions of the page
// as it stands upright (its own rotation), so each character's middle is carried through the
// page's viewport into that frame and dropped when a box holds it.
import type { PdfAnnotation } from "../../model";

type Box = Pick<PdfAnnotation, "xNorm" | "yNorm" | "widthNorm" | "heightNorm">;

export interface PositionedItem {
  str?: unknown;
  transform?: number[];
  width?: number;
  height?: number;
}

/** A point of the page's user space as fractions of the upright page. */
export type ToFrame = (x: number, y: number) => [number, number];

const inside = (b: Box, x: number, y: number) => x >= b.xNorm && x <= b.xNorm + b.widthNorm && y >= b.yNorm && y <= b.yNorm + b.heightNorm;

/**
 * The item's text less the characters whose middle lies in a box; each removed run becomes one
 * space so the words on either side stay apart. Characters are spread evenly over the item's
 * width along its baseline, the middle taken a third of the font size above the baseline.
 */
export function uncoveredText(item: PositionedItem, boxes: readonly Box[], toFrame: ToFrame): string {
  if (typeof item.str !== "string") return "";
  const chars = Array.from(item.str);
  if (boxes.length === 0 || chars.length === 0) return item.str;
  const [a, b, c, d, e, f] = item.transform ?? [1, 0, 0, 12, 0, 0];
  const along = Math.hypot(a, b);
  const [ux, uy] = along > 0 ? [a / along, b / along] : [1, 0];
  const size = Math.hypot(c, d);
  const [vx, vy] = size > 0 ? [c / size, d / size] : [-uy, ux];
  const lift = 0.35 * Math.max(size, item.height ?? 0, 1);
  const width = Math.max(0, item.width ?? 0);
  let out = "";
  let dropping = false;
  chars.forEach((ch, k) => {
    const t = (width * (k + 0.5)) / chars.length;
    const [x, y] = toFrame(e + ux * t + vx * lift, f + uy * t + vy * lift);
    if (boxes.some((box) => inside(box, x, y))) {
      if (!dropping) out += " ";
      dropping = true;
    } else {
      out += ch;
      dropping = false;
    }
  });
  return out;
}

export interface ViewportPoints {
  width: number;
  height: number;
  convertToViewportPoint(x: number, y: number): number[];
}

export function frameOf(viewport: ViewportPoints): ToFrame {
  return (x, y) => {
    const [vx, vy] = viewport.convertToViewportPoint(x, y);
    return [vx / viewport.width, vy / viewport.height];
  };
}
