// The find bar's Next: the next match becomes the active cell and the whole selection.
import { findMatches } from "../tools/find";
import type { CalcAction } from "./types";

export const findNext: CalcAction = {
  id: "find-next",
  labelKey: "calc.findNext",
  run(ctl) {
    const s = ctl.view.getState();
    const matches = findMatches(ctl.sheet(), s.findQuery, s, ctl.workbook().formulaLocale ?? "en");
    if (matches.length === 0) return;
    const at = matches[s.findCursor % matches.length];
    ctl.select(at, at);
    ctl.view.setState({ findCursor: (s.findCursor + 1) % matches.length });
  },
};
