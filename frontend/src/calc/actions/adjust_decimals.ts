// The decimals buttons: the active cell's code one decimal longer or shorter, for the selection.
import { adjustDecimals as adjusted } from "../format/codes";
import { activeEntry } from "../state/controller";
import type { CalcAction } from "./types";

export const adjustDecimals: CalcAction<{ delta: 1 | -1 }> = {
  id: "adjust-decimals",
  run(ctl, { delta }) {
    ctl.applyStyle({ formatCode: adjusted(activeEntry(ctl)?.style?.formatCode ?? null, delta), hAlign: "right" });
  },
};
