// Text widths and ink from the page's own canvas text metrics: how the text layer and the boxes
// over text share an item's advance between its glyphs and find ink beyond the font's line.
import { countMeasure, type Measure } from "../ops/text_boxes";

let ctx: CanvasRenderingContext2D | null | undefined;

function context(fontFamily: string): CanvasRenderingContext2D | null {
  if (ctx === undefined) ctx = typeof document === "undefined" ? null : document.createElement("canvas").getContext("2d");
  if (ctx !== null) ctx.font = `100px ${fontFamily}`;
  return ctx;
}

/** Widths at 100 px and ink in em in the given family; counts characters where no canvas is at hand. */
export const canvasMeasure: Measure = {
  width(text, fontFamily) {
    const c = context(fontFamily);
    return c === null ? countMeasure.width(text, fontFamily) : c.measureText(text).width;
  },
  ink(text, fontFamily) {
    const c = context(fontFamily);
    if (c === null || text.trim() === "") return null;
    const m = c.measureText(text);
    return { ascent: m.actualBoundingBoxAscent / 100, descent: -m.actualBoundingBoxDescent / 100 };
  },
};
