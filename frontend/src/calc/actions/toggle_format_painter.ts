// Holds the active cell's style for the next selection drag, or drops the held one.
import { defaultCellStyle } from "../ops/commit";
import { activeEntry } from "../state/controller";
import type { CalcAction } from "./types";

export const toggleFormatPainter: CalcAction = {
  id: "toggle-format-painter",
  labelKey: "calc.formatPainter",
  run(ctl) {
    if (ctl.view.getState().formatPainter !== null) {
      ctl.view.setState({ formatPainter: null });
      return;
    }
    ctl.view.setState({ formatPainter: structuredClone(activeEntry(ctl)?.style ?? defaultCellStyle) });
    ctl.toast("info", "calc.formatPainterActive");
  },
};
