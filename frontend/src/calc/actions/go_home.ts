// Home: column A of the active row; Mod+Home: A1 with the view at the top.
import type { CalcAction } from "./types";

export const goHome: CalcAction<{ mod: boolean }> = {
  id: "go-home",
  run(ctl, { mod }) {
    const { anchor, scroll } = ctl.view.getState();
    if (mod) {
      ctl.select({ row: 0, col: 0 });
      ctl.view.setState({ scroll: { left: 0, top: 0 } });
    } else {
      ctl.select({ row: anchor.row, col: 0 });
      ctl.view.setState({ scroll: { left: 0, top: scroll.top } });
    }
  },
};
