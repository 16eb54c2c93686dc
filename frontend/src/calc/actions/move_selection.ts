// Arrow keys: a step, or with Mod a jump to the edge of data; Shift moves the focus only. The view
// moves only as far as it takes to show the cell reached.
import { jumpToDataEdge } from "../ops/navigation";
import { gridSize } from "../state/sheet_layout";
import type { CalcAction } from "./types";

export const moveSelection: CalcAction<{ dRow: number; dCol: number; extend: boolean; jump: boolean }> = {
  id: "move-selection",
  run(ctl, { dRow, dCol, extend, jump }) {
    const { anchor, focus } = ctl.view.getState();
    const from = extend ? focus : anchor;
    const size = gridSize(ctl.sheet());
    const target = jump
      ? jumpToDataEdge(ctl.sheet().cells, from, dRow, dCol, size.rows - 1, size.cols - 1)
      : ctl.clampPos({ row: from.row + dRow, col: from.col + dCol });
    if (extend) ctl.select(anchor, target);
    else ctl.select(target);
    ctl.revealCell(target);
  },
};
