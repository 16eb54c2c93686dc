import { describe, expect, test } from "vitest";
import type { CellEntry, Workbook } from "../model";
import { entry, sheet, workbook } from "../calc/testing/build";
import { replyChanges, type RecalcChanges, type SheetChanges } from "./recalc_changes";
import { changesOf, readRun } from "./trip/sent_runs";

const sent = workbook(sheet("S", { A1: "1", B1: "=A1*2", C1: "x", D1: "TRUE" }), sheet("T", { A1: "=1/0" }));

/** The same changes told by the worker, from the sent entries' text cut into runs of two. */
function changesByRuns(reply: Workbook): RecalcChanges {
  const runs = sent.sheets.map((s) => {
    const out = [];
    for (let i = 0; i < s.cells.length; i += 2) out.push(readRun(s.cells.slice(i, i + 2).map((e) => JSON.stringify(e)).join(",")));
    return out;
  });
  return changesOf(runs, { workbook: reply, circularRefs: [] } as never);
}

/** The engine's reply: `sent` as JSON, then `edit` applied to its first sheet's list. */
function reply(edit: (cells: CellEntry[]) => void): Workbook {
  const out = JSON.parse(JSON.stringify(sent)) as Workbook;
  edit(out.sheets[0].cells);
  return out;
}

describe("what a recalculation changed", () => {
  test.each<[string, (cells: CellEntry[]) => void, SheetChanges["kind"], number[]]>([
    ["nothing", () => undefined, "same", []],
    ["a formula's value", (c) => (c[1].value = { type: "number", v: 2 }), "changed", [1]],
    ["the engine's own formula text", (c) => (c[1].formula = "=A1*2.0"), "changed", [1]],
    ["a number told apart from the same text", (c) => (c[0].value = { type: "text", v: "1" }), "changed", [0]],
    ["a text become an error", (c) => (c[2].value = { type: "error", code: "na" }), "changed", [2]],
    ["a boolean flipped", (c) => (c[3].value = { type: "bool", v: false }), "changed", [3]],
    ["a result spilled past the list", (c) => c.push({ ...entry("A2", ""), value: { type: "number", v: 9 } }), "changed", []],
    ["entries in another order", (c) => c.reverse(), "whole", []],
    ["a shorter list", (c) => c.pop(), "whole", []],
  ])("%s", (_name, edit, kind, at) => {
    const replied = reply(edit);
    const changes = replyChanges(sent, replied, []);
    expect(changesByRuns(replied)).toEqual(changes);
    expect(changes.sheets[0].kind).toBe(kind);
    if (changes.sheets[0].kind === "changed") expect(changes.sheets[0].at).toEqual(at);
    // The untouched second sheet copies nothing.
    expect(changes.sheets[1]).toEqual({ kind: "same" });
  });

  test("a reply without a sheet leaves it as sent; one with a sheet but no list empties it", () => {
    const short = reply(() => undefined);
    short.sheets.pop();
    expect(replyChanges(sent, short, []).sheets[1]).toEqual({ kind: "same" });
    expect(changesByRuns(short).sheets[1]).toEqual({ kind: "same" });
    const bare = reply(() => undefined);
    delete (bare.sheets[1] as Partial<typeof bare.sheets[1]>).cells;
    expect(replyChanges(sent, bare, []).sheets[1]).toEqual({ kind: "whole", cells: [] });
    expect(changesByRuns(bare).sheets[1]).toEqual({ kind: "whole", cells: [] });
  });
});
