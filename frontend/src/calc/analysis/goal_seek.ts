// Goal seek: a secant search in which every probe is a full recalculation of a copy of the workbook
// by the back end. Probes run one after another, each from the workbook as it was at the start.
import type { Workbook } from "../../model";
import { parseRange, type CellPos } from "../ops/a1";
import { entryAt } from "../ops/cell_index";
import { putEntries, withSheet } from "../ops/commit";

export type Recalculate = (workbook: Workbook) => Promise<Workbook>;

/** The cell a text names: an A1 cell, or the first cell of a range as written. */
export function parseTargetCell(text: string): CellPos | null {
  return parseRange(text.trim().toUpperCase())?.start ?? null;
}

/** The target number: trimmed, its first "," read as "."; null when not finite. */
export function parseTarget(text: string): number | null {
  const t = text.trim().replace(",", ".");
  const v = t === "" ? 0 : Number(t);
  return Number.isFinite(v) ? v : null;
}

const sixDecimals = (x: number) => String(Math.round(x * 1e6) / 1e6);

/** The formula cell's value with x in the changing cell; null when it is not a finite number. */
export async function evaluateWithInput(
  workbook: Workbook,
  index: number,
  formulaCell: CellPos,
  changingCell: CellPos,
  x: number,
  recalculate: Recalculate,
): Promise<{ value: number; workbook: Workbook } | null> {
  const sheet = workbook.sheets[index];
  const old = entryAt(sheet.cells, changingCell.row, changingCell.col);
  const probe = putEntries(sheet, [{ row: changingCell.row, col: changingCell.col, raw: sixDecimals(x), formula: null, value: { type: "number", v: x }, style: old?.style ?? null }]);
  const reply = await recalculate(withSheet(workbook, index, probe));
  const v = reply.sheets[index] ? entryAt(reply.sheets[index].cells, formulaCell.row, formulaCell.col)?.value : undefined;
  return v?.type === "number" && Number.isFinite(v.v) ? { value: v.v, workbook: reply } : null;
}

export type GoalSeekResult = { ok: true; workbook: Workbook; x: number } | { ok: false; cancelled?: boolean };

export const MAX_STEPS = 32;
export const MAX_INPUT = 1e12;

/**
 * Searches x for the changing cell so that the formula cell reaches the target. `cancelled` is asked
 * after every probe: the search stops there and changes nothing. A rejected recalculation rejects.
 */
export async function goalSeek(
  workbook: Workbook,
  index: number,
  formulaCell: CellPos,
  changingCell: CellPos,
  target: number,
  recalculate: Recalculate,
  cancelled: () => boolean = () => false,
): Promise<GoalSeekResult> {
  const current = entryAt(workbook.sheets[index].cells, changingCell.row, changingCell.col)?.value;
  let x0 = current?.type === "number" ? current.v : 0;
  let x1 = Math.abs(x0) > 1e-6 ? x0 * 1.15 : 10;
  const probe = (x: number) => evaluateWithInput(workbook, index, formulaCell, changingCell, x, recalculate);
  const p0 = await probe(x0);
  if (cancelled()) return { ok: false, cancelled: true };
  const p1 = p0 === null ? null : await probe(x1);
  if (cancelled()) return { ok: false, cancelled: true };
  if (p0 === null || p1 === null) return { ok: false };
  let e0 = p0.value - target;
  let e1 = p1.value - target;
  let best = Math.abs(e1) < Math.abs(e0) ? { x: x1, workbook: p1.workbook } : { x: x0, workbook: p0.workbook };
  let bestError = Math.min(Math.abs(e0), Math.abs(e1));
  for (let step = 0; step < MAX_STEPS && bestError > 0.0001; step++) {
    const d = e1 - e0;
    if (Math.abs(d) < 1e-12) break;
    const x2 = x1 - (e1 * (x1 - x0)) / d;
    if (!Number.isFinite(x2) || Math.abs(x2) > MAX_INPUT) break;
    const p2 = await probe(x2);
    if (cancelled()) return { ok: false, cancelled: true };
    if (p2 === null) break;
    const e2 = p2.value - target;
    if (Math.abs(e2) < bestError) {
      best = { x: x2, workbook: p2.workbook };
      bestError = Math.abs(e2);
    }
    [x0, e0, x1, e1] = [x1, e1, x2, e2];
  }
  if (bestError > Math.max(0.01, Math.abs(target) * 0.0001)) return { ok: false };
  return { ok: true, workbook: best.workbook, x: Math.round(best.x * 1e4) / 1e4 };
}
