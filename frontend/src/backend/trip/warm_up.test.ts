import { expect, test } from "vitest";
import { recalcChanges } from "./recalc_reply";
import { readRun } from "./sent_runs";
import { WARM_REPLY, WARM_REPLY_PLAIN, warmRunText } from "./warm_up";

// The warming swallows what fails (it only warms): a made-up reply the reader no longer takes would
// leave the reading cold without a word.
test.each([
  ["written against the run", WARM_REPLY, true],
  ["written whole", WARM_REPLY_PLAIN, false],
])("the warming's reply %s reads as the one value it changed", (_name, reply, against) => {
  const run = readRun(warmRunText());
  expect(run.length).toBe(64);
  expect(recalcChanges([[run]], reply, against)).toEqual({
    sheets: [{ kind: "changed", at: [5], cells: [{ formula: null, value: { type: "number", v: 5.5 } }], extra: [] }],
    circularRefs: [],
  });
});
