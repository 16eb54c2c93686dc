// PageDown and PageUp: fifteen rows, the view following; with Shift the selection grows by them.
import type { CalcAction } from "./types";

export const pageMove: CalcAction<{ up: boolean; extend?: boolean }> = {
  id: "page-move",
  run(ctl, { up, extend = false }) {
    const { anchor, focus, scroll } = ctl.view.getState();
    const from = extend ? focus : anchor;
    const target = ctl.clampPos({ row: from.row + (up ? -15 : 15), col: from.col });
    if (extend) ctl.select(anchor, target);
    else ctl.select(target);
    const before = scroll.left;
    ctl.scrollToCell(target, 80);
    ctl.view.setState({ scroll: { left: before, top: ctl.view.getState().scroll.top } });
  },
};
