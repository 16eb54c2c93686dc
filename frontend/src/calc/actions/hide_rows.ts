// The selected rows (or columns) hidden; the lists stay ascending without repeats.
import type { CalcAction } from "./types";

export function hideList(list: readonly number[], from: number, to: number): number[] {
  const set = new Set(list);
  for (let i = from; i <= to; i++) set.add(i);
  return [...set].sort((a, b) => a - b);
}

export const hideRows: CalcAction = {
  id: "hide-rows",
  labelKey: "calc.hideRow",
  run(ctl) {
    const r = ctl.selection();
    ctl.changeSheet({ ...ctl.sheet(), hiddenRows: hideList(ctl.sheet().hiddenRows ?? [], r.startRow, r.endRow) });
  },
};
