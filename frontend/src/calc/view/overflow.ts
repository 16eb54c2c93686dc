// How far a cell's text runs on over the empty cells beside it, as every spreadsheet draws text
// that does not wrap: rightwards from the left edge, leftwards when right-aligned, both ways when
// centred, stopping at the first cell that holds anything. Numbers never run on.
import type { CellEntry } from "../../model";

export type TextAlign = "left" | "center" | "right";

/** Pixels the text may use beyond the cell's own edges. */
export interface Spill {
  left: number;
  right: number;
}

export const NO_SPILL: Spill = { left: 0, right: 0 };

/** A cell that holds nothing a user sees; a style alone does not stop a text. */
export function isBlankCell(e: CellEntry | undefined): boolean {
  return e === undefined || (e.raw === "" && e.formula === null && e.value.type === "empty");
}

/** Whether the cell's text may run on at all (so that its width is worth measuring). */
export function maySpill(e: CellEntry, wrap: boolean, showFormula: boolean): boolean {
  return e.value.type === "text" && !wrap && !showFormula;
}

export interface SpillInput {
  col: number;
  /** Pixels the text needs beyond the room inside its own cell (0 or less: it fits). */
  excess: number;
  align: TextAlign;
  /** The last column of the grid. */
  lastCol: number;
  /** Whether column c of the row may be run over. */
  free: (c: number) => boolean;
  width: (c: number) => number;
}

/** The pixels on each side the text runs over, as far as it needs and its neighbours allow. */
export function spillOf(s: SpillInput): Spill {
  if (s.excess <= 0) return NO_SPILL;
  const reach = (need: number, step: 1 | -1) => {
    let got = 0;
    for (let c = s.col + step; got < need && c >= 0 && c <= s.lastCol && s.free(c); c += step) got += s.width(c);
    return got;
  };
  if (s.align === "left") return { left: 0, right: reach(s.excess, 1) };
  if (s.align === "right") return { left: reach(s.excess, -1), right: 0 };
  const half = s.excess / 2;
  return { left: reach(half, -1), right: reach(half, 1) };
}

/** The text of a number too wide for its cell: hashes filling it. */
export function hashesFor(room: number, hashWidth: number): string {
  return "#".repeat(Math.max(1, Math.floor(room / Math.max(1, hashWidth))));
}
