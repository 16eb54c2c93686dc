// Page texts with what lies under redaction boxes left out. The boxes are fractions of the page
// as it stands upright (its own rotation); each character's middle is placed on the page as the
// boxes over text place it (measured advance, the font's ascent and descent) and dropped when a
// box holds it.
import type { PdfAnnotation } from "../../model";
import type { PageFrame } from "./page_space";
import { glyphBox, type Measure, type TextItemGeometry } from "./text_boxes";

type Box = Pick<PdfAnnotation, "xNorm" | "yNorm" | "widthNorm" | "heightNorm">;

export interface PositionedItem {
  str?: unknown;
  transform?: readonly number[];
  width?: number;
  height?: number;
  ascent?: number;
  descent?: number;
  fontFamily?: string;
}

const inside = (b: Box, x: number, y: number) => x >= b.xNorm && x <= b.xNorm + b.widthNorm && y >= b.yNorm && y <= b.yNorm + b.heightNorm;

/**
 * The item's text less the characters whose middle lies in a box; each removed run becomes one
 * space so the words on either side stay apart.
 */
export function uncoveredText(item: PositionedItem, boxes: readonly Box[], frame: Pick<PageFrame, "view" | "pageRotation">, measure: Measure): string {
  if (typeof item.str !== "string") return "";
  if (boxes.length === 0 || item.str.length === 0) return item.str;
  const geometry: TextItemGeometry = {
    str: item.str,
    transform: item.transform ?? [1, 0, 0, 12, 0, 0],
    width: Math.max(0, item.width ?? 0),
    ascent: item.ascent,
    descent: item.descent,
    fontFamily: item.fontFamily,
  };
  let out = "";
  let dropping = false;
  // UTF-16 positions, so a character outside the basic plane is one step, as the boxes count it.
  for (let k = 0; k < item.str.length; ) {
    const step = item.str.codePointAt(k)! > 0xffff ? 2 : 1;
    const g = glyphBox(frame, geometry, k, k + step, measure);
    const [x, y] = [g.xNorm + g.widthNorm / 2, g.yNorm + g.heightNorm / 2];
    if (boxes.some((box) => inside(box, x, y))) {
      if (!dropping) out += " ";
      dropping = true;
    } else {
      out += item.str.slice(k, k + step);
      dropping = false;
    }
    k += step;
  }
  return out;
}
