// PageDown and PageUp: fifteen rows, the view following.
import type { CalcAction } from "./types";

export const pageMove: CalcAction<{ up: boolean }> = {
  id: "page-move",
  run(ctl, { up }) {
    const { anchor, scroll } = ctl.view.getState();
    ctl.select({ row: anchor.row + (up ? -15 : 15), col: anchor.col });
    const target = ctl.view.getState().anchor;
    const before = scroll.left;
    ctl.scrollToCell(target, 80);
    ctl.view.setState({ scroll: { left: before, top: ctl.view.getState().scroll.top } });
  },
};
