// Home: column A of the active cell's row; Mod+Home: A1 with the view at the top. With Shift the
// selection grows from its anchor to there instead.
import type { CalcAction } from "./types";

export const goHome: CalcAction<{ mod: boolean; extend?: boolean }> = {
  id: "go-home",
  run(ctl, { mod, extend = false }) {
    const { anchor, focus, scroll } = ctl.view.getState();
    const target = mod ? { row: 0, col: 0 } : { row: (extend ? focus : anchor).row, col: 0 };
    if (extend) ctl.select(anchor, target);
    else ctl.select(target);
    ctl.view.setState({ scroll: { left: 0, top: mod ? 0 : scroll.top } });
    if (extend) ctl.revealCell(target);
  },
};
