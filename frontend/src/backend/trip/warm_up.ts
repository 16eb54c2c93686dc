// A made-up run and the replies a host might write to it, for the worker to run its body and reply
// code over before the first edit needs it (see warmUp in trip_worker.ts).
import type { CellEntry } from "../../model";

const SIZE = 64;
/** The entry whose value the replies change. */
const CHANGED = 5;

const entryAt = (i: number): CellEntry => ({
  row: i >> 2,
  col: i & 3,
  raw: i % 4 === 0 ? `=SUM(B${(i >> 2) + 1}:D${(i >> 2) + 1})` : String(i),
  formula: i % 4 === 0 ? `=SUM(B${(i >> 2) + 1}:D${(i >> 2) + 1})` : null,
  value: { type: "number", v: i },
  style: null,
});

const entries = Array.from({ length: SIZE }, (_, i) => entryAt(i));
const changed: CellEntry = { ...entries[CHANGED], value: { type: "number", v: CHANGED + 0.5 } };

/** The run's text, as the page puts it. */
export function warmRunText(): string {
  return entries.map((e) => JSON.stringify(e)).join(",");
}

const result = (cells: unknown[]) => JSON.stringify({ workbook: { sheets: [{ name: "S", cells }] }, circularRefs: [] });

/** A reply written against the run: one value changed. */
export const WARM_REPLY = result([CHANGED, changed, SIZE - CHANGED - 1]);
/** The same reply written whole. */
export const WARM_REPLY_PLAIN = result(entries.map((e, i) => (i === CHANGED ? changed : e)));
