// Where Tab and Enter go while a row is filled in: a run of Tabs remembers the column it started
// in, and Enter ends the run on the next row at that column, as a form is filled in.
import type { CellPos } from "./a1";

export interface TabRun {
  row: number;
  /** The column the first Tab left. */
  startCol: number;
  /** Where the last Tab went: the run goes on only from there. */
  col: number;
}

const goesOn = (run: TabRun | null, at: CellPos): run is TabRun => run !== null && run.row === at.row && run.col === at.col;

/** One column right (or left with `back`), clamped to 0..maxCol, and the run it is part of. */
export function tabStep(run: TabRun | null, at: CellPos, back: boolean, maxCol: number): { to: CellPos; run: TabRun } {
  const col = Math.min(Math.max(0, at.col + (back ? -1 : 1)), maxCol);
  const startCol = goesOn(run, at) ? run.startCol : at.col;
  return { to: { row: at.row, col }, run: { row: at.row, startCol, col } };
}

/** The cell Enter moves to: one row down, at the run's first column when a run of Tabs led here. */
export function enterStep(run: TabRun | null, at: CellPos, maxRow: number): CellPos {
  return { row: Math.min(at.row + 1, maxRow), col: goesOn(run, at) ? run.startCol : at.col };
}
