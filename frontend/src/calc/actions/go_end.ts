// End: the used area's last column in the active cell's row; Mod+End: the used area's corner
// (largest row and column of any entry). With Shift the selection grows from its anchor to there.
import { usedCorner } from "../state/controller";
import type { CalcAction } from "./types";

export const goEnd: CalcAction<{ mod: boolean; extend?: boolean }> = {
  id: "go-end",
  run(ctl, { mod, extend = false }) {
    const corner = usedCorner(ctl.sheet());
    if (corner === null) return;
    const { anchor, focus } = ctl.view.getState();
    const target = mod ? corner : { row: (extend ? focus : anchor).row, col: corner.col };
    if (extend) ctl.select(anchor, target);
    else ctl.select(target);
    ctl.revealCell(target);
  },
};
