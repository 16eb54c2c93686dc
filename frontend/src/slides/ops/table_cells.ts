// Where a table cell's text sits: the cell's own word first, else the table's; and where a text box's or shape's sits.
import type { SlideElement } from "../../model";

export type CellAlign = "top" | "middle" | "bottom";

const shown = (at: string | null | undefined): CellAlign => (at === "middle" || at === "bottom" ? at : "top");

export function cellVerticalAlign(e: SlideElement, r: number, c: number): CellAlign {
  const own = e.cellVerticalAlign?.[r]?.[c];
  return own ? shown(own) : shown(e.style.verticalAlign);
}

/** Where a text box's or shape's text sits between its box's top and bottom: the style's word, else the middle for shapes and the top for the rest. */
export function textVerticalAlign(e: SlideElement): CellAlign {
  const at = e.style.verticalAlign;
  if (at === "top" || at === "middle" || at === "bottom") return at;
  return e.kind === "shape" ? "middle" : "top";
}
