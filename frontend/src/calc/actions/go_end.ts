// Mod+End: the corner of the used area (largest row and column of any entry).
import { usedCorner } from "../state/controller";
import type { CalcAction } from "./types";

export const goEnd: CalcAction = {
  id: "go-end",
  run(ctl) {
    const corner = usedCorner(ctl.sheet());
    if (corner === null) return;
    ctl.select(corner);
    ctl.revealCell(corner);
  },
};
