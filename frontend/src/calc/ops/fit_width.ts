// Widths that fit columns' longest display texts, from a character estimate (no canvas needed).
import type { Sheet } from "../../model";
import { cellDisplayText } from "../format/display";

const widthFor = (chars: number) => Math.max(72, Math.min(340, Math.round(Math.max(6, chars) * 8.2 + 24)));

export function fitColumnWidth(sheet: Sheet, col: number): number {
  return fitColumnWidths(sheet, col + 1)[col];
}

/** Fitted widths of columns 0..count−1, in one pass over the cells. */
export function fitColumnWidths(sheet: Sheet, count: number): number[] {
  const longest = new Array<number>(count).fill(0);
  for (const e of sheet.cells) if (e.col < count) longest[e.col] = Math.max(longest[e.col], [...cellDisplayText(e)].length);
  return longest.map(widthFor);
}
