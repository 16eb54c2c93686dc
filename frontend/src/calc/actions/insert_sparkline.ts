// A sparkline formula right of the selection over its cells (or the four cells left of one cell).
import { a1Text } from "../ops/a1";
import type { CalcAction } from "./types";

export const insertSparkline: CalcAction = {
  id: "insert-sparkline",
  labelKey: "calc.insertSparkline",
  refusedWhenProtected: true,
  run(ctl) {
    const r = ctl.selection();
    const single = r.startRow === r.endRow && r.startCol === r.endCol;
    const range = single
      ? `${a1Text(r.startRow, Math.max(0, r.startCol - 3))}:${a1Text(r.startRow, r.startCol)}`
      : `${a1Text(r.startRow, r.startCol)}:${a1Text(r.endRow, r.endCol)}`;
    const target = { row: r.startRow, col: Math.min(ctl.clampPos({ row: 0, col: Number.MAX_SAFE_INTEGER }).col, r.endCol + 1) };
    const name = ctl.workbook().formulaLocale === "tr" ? "=MİNİGRAFİK(" : "=SPARKLINE(";
    ctl.commitCell(target.row, target.col, `${name}${range})`);
    ctl.select(target);
    ctl.toast("success", "calc.sparklineInserted", { cell: a1Text(target.row, target.col) });
  },
};
