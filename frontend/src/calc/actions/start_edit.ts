// Enter and F2 edit the active cell as it is; a printable key starts over with that character.
import type { CalcAction } from "./types";

export const startEdit: CalcAction<{ text?: string }> = {
  id: "start-edit",
  run(ctl, { text }) {
    ctl.startEditing(text, text !== undefined);
  },
};
