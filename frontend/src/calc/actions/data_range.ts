// The range a data tool works on, or its refusal told to the user.
import type { CellRange } from "../ops/a1";
import type { Controller } from "../state/controller";
import { dataRange } from "../tools/data_range";

/** The selection or the current region; null (after a warning toast) when there is nothing to work on. */
export function dataRangeOrWarn(ctl: Controller): CellRange | null {
  const r = dataRange(ctl.sheet(), ctl.selection());
  if ("range" in r) return r.range;
  ctl.toast("warning", r.refusal, r.refusal === "calc.dataRangeMerge" ? { range: r.merge } : {});
  return null;
}
