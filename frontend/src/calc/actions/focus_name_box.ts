// Mod+G: the name box takes focus with its text selected.
import type { CalcAction } from "./types";

export const focusNameBox: CalcAction = {
  id: "focus-name-box",
  run() {
    const box = document.querySelector<HTMLInputElement>('[data-testid="calc-name-box"]');
    box?.focus();
    box?.select();
  },
};
