// Shift+Space: the whole rows of the selection; Mod+Space: its whole columns. As far as a click
// on the row's or column's header reaches.
import { usedCorner } from "../state/controller";
import type { CalcAction } from "./types";

export const selectLines: CalcAction<{ rows: boolean }> = {
  id: "select-lines",
  run(ctl, { rows }) {
    const { anchor, focus } = ctl.view.getState();
    const corner = usedCorner(ctl.sheet()) ?? { row: 0, col: 0 };
    if (rows) ctl.select({ row: anchor.row, col: 0 }, { row: focus.row, col: Math.max(15, corner.col) });
    else ctl.select({ row: 0, col: anchor.col }, { row: Math.max(49, corner.row), col: focus.col });
  },
};
