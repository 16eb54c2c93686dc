import { describe, expect, test } from "vitest";
import type { CellEntry, Sheet, Workbook } from "../../model";
import { replyChanges } from "../../backend/recalc_changes";
import { entryAt } from "./cell_index";
import { buildInSlices, cellsKey, holdsBack, type Pause } from "./cell_list";
import { clearRange, commitCellSheet, withSheet } from "./commit";
import { applyChanges, copyAhead } from "./merge_reply";
import { entry, sheet, workbook } from "../testing/build";

/** A sheet long enough to be copied in several slices: numbers in B..D, a SUM of them in A. */
function longSheet(rows: number): Sheet {
  const cells: CellEntry[] = [];
  const number = entry("B1", "1");
  const sum = entry("A1", "=SUM(B1:D1)");
  for (let r = 0; r < rows; r++) {
    cells.push({ ...sum, row: r, raw: `=SUM(B${r + 1}:D${r + 1})`, formula: `=SUM(B${r + 1}:D${r + 1})` });
    for (let c = 1; c <= 3; c++) cells.push({ ...number, row: r, col: c, value: { type: "number", v: 1 } });
  }
  return { ...sheet("S"), cells };
}

const ROWS = 20_000;
const turns = (answers: boolean[]): Pause => {
  let k = 0;
  return () => Promise.resolve(answers[k++] ?? true);
};

/** Three held-back changes: a cell replaced, one cleared, one added past the end. */
function edited(base: Sheet): Sheet {
  let s = commitCellSheet(base, 5, 1, "9");
  s = clearRange(s, { startRow: ROWS - 1, startCol: 2, endRow: ROWS - 1, endCol: 2 });
  return commitCellSheet(s, ROWS + 3, 0, "x");
}

describe("a held-back list built in slices", () => {
  test("equals the list read at once, under the same cache key; called off, the sheet builds on first read", async () => {
    const base = longSheet(ROWS);
    const expected = edited(base).cells;
    for (const [name, answers, built] of [
      ["to the end", [], true],
      ["called off after a slice", [true, false], false],
    ] as const) {
      const s = edited(base);
      const key = cellsKey(s);
      expect(await buildInSlices(s, turns([...answers])), name).toBe(built);
      expect(cellsKey(s), name).toBe(key);
      expect(s.cells, name).toEqual(expected);
      expect(s.cells.length, name).toBe(ROWS * 4);
    }
  });

  test("a list read while the slices run stands", async () => {
    const s = edited(longSheet(ROWS));
    let read: readonly CellEntry[] | null = null;
    const pause: Pause = async () => {
      read ??= s.cells;
      return true;
    };
    expect(await buildInSlices(s, pause)).toBe(true);
    expect(s.cells).toBe(read);
  });
});

describe("a merge from lists copied ahead", () => {
  const sent = (): Workbook => {
    const w = workbook(longSheet(ROWS), sheet("Small", { A1: "1", B1: "=A1+1" }));
    return withSheet(w, 0, commitCellSheet(w.sheets[0], 5, 1, "9"));
  };
  // Read from its text: reading the lists themselves would build the one the edit held back.
  const untouched = (w: Workbook) => (JSON.parse(JSON.stringify(w)) as Workbook).sheets.map((s) => s.cells);

  test.each([
    ["the copy finished", true, false],
    ["the copy stopped before the reply", false, true],
    ["the reply before the copy finished", false, false],
  ])("%s: the engine's values land, the rest keeps its identity, the sent lists stay as they were", async (_name, finish, stop) => {
    const w = sent();
    const before = untouched(w);
    // The engine's reply: the edited row's SUM and the small sheet's formula change.
    const reply = JSON.parse(JSON.stringify(w)) as Workbook;
    for (const e of reply.sheets[0].cells) if (e.col === 0) e.value = { type: "number", v: e.row === 5 ? 11 : 3 };
    reply.sheets[1].cells[1].value = { type: "number", v: 2 };
    const changes = replyChanges(JSON.parse(JSON.stringify(w)) as Workbook, reply, []);
    const ahead = copyAhead(w, async () => true);
    if (stop) ahead.stop();
    if (finish) for (let i = 0; i < 10; i++) await Promise.resolve();
    const merged = applyChanges(w, changes, ahead);
    // A finished copy was made from the held-back list's base and changes, not from a built list.
    expect(holdsBack(w.sheets[0])).toBe(finish);

    expect(entryAt(merged.sheets[0], 5, 0)?.value).toEqual({ type: "number", v: 11 });
    expect(entryAt(merged.sheets[0], 6, 0)?.value).toEqual({ type: "number", v: 3 });
    expect(merged.sheets[0].cells[1]).toBe(w.sheets[0].cells[1]);
    expect(merged.sheets[0].cells[4]).not.toBe(w.sheets[0].cells[4]);
    expect(merged.sheets[0].cells.length).toBe(w.sheets[0].cells.length);
    expect(entryAt(merged.sheets[1], 0, 1)?.value).toEqual({ type: "number", v: 2 });
    w.sheets.forEach((s, i) => expect(JSON.parse(JSON.stringify(s.cells))).toEqual(before[i]));
    expect(merged.sheets[0].cells).toEqual(applyChanges(w, changes).sheets[0].cells);
  });
});
