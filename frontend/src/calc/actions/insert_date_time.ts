// Mod+; inserts today's date, Mod+: (or with Shift) the time, from the local clock.
import type { CalcAction } from "./types";

const two = (n: number) => String(n).padStart(2, "0");

export const insertDateTime: CalcAction<{ time: boolean; now?: Date }> = {
  id: "insert-date-time",
  refusedWhenProtected: true,
  run(ctl, { time, now = new Date() }) {
    const text = time
      ? `${two(now.getHours())}:${two(now.getMinutes())}`
      : `${now.getFullYear()}-${two(now.getMonth() + 1)}-${two(now.getDate())}`;
    const { anchor } = ctl.view.getState();
    ctl.commitCell(anchor.row, anchor.col, text);
    ctl.toast("info", time ? "calc.insertedTime" : "calc.insertedToday", time ? { time: text } : { date: text });
  },
};
