import { expect, test, vi } from "vitest";
import type { CellEntry, Sheet } from "../../model";
import {
  entryAt,
  entryNear,
  errorCells,
  errorsIfReady,
  extentOf,
  figuresIfReady,
  figuresOf,
  frameDrawn,
  indexIfReady,
  onDerived,
  sheetTotals,
  totalsIfReady,
} from "./cell_index";
import { buildList, positionKey, sheetWithDelta } from "./cell_list";
import { clearRange, commitCellSheet } from "./commit";
import { selectionStats } from "./stats";
import { sheet } from "../testing/build";

/** What a fresh count over the same entries gives (a copied list has nothing cached). */
const fresh = (cells: readonly CellEntry[]) => {
  const copy = cells.slice();
  return { figures: figuresOf(copy), stats: selectionStats(copy, { startRow: 0, startCol: 0, endRow: 0, endCol: 0 }), errors: errorCells(copy) };
};

test("figures carried over commit by commit equal a fresh count", () => {
  let s = sheet("S", { B2: "5", C3: "=1/0", D4: "x" });
  s = { ...s, cells: s.cells.map((e) => (e.raw === "=1/0" ? { ...e, value: { type: "error" as const, code: "div0" as const } } : e)) };
  let seed = 7;
  const next = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
  const texts = ["", "1", "-2.5", "=A1", "word", "  ", "40"];
  for (let step = 0; step < 300; step++) {
    // Keep the cached figures alive on the current list so that each commit patches them.
    figuresOf(s.cells);
    errorCells(s.cells);
    selectionStats(s.cells, { startRow: 0, startCol: 0, endRow: 0, endCol: 0 });
    entryAt(s.cells, 0, 0);
    const row = Math.floor(next() * 8);
    const col = Math.floor(next() * 6);
    if (next() < 0.1) s = clearRange(s, { startRow: row, startCol: col, endRow: row + 1, endCol: col + 1 });
    else s = commitCellSheet(s, row, col, texts[Math.floor(next() * texts.length)]);
    const want = fresh(s.cells);
    expect(figuresOf(s.cells)).toEqual(want.figures);
    expect(errorCells(s.cells)).toEqual(want.errors);
    const got = selectionStats(s.cells, { startRow: 0, startCol: 0, endRow: 0, endCol: 0 });
    expect(got.count).toBe(want.stats.count);
    expect(got.sum).toBeCloseTo(want.stats.sum, 9);
    expect([got.min, got.max]).toEqual([want.stats.min, want.stats.max]);
  }
});

const num = (row: number, col: number, v: number): CellEntry => ({ row, col, raw: String(v), formula: null, value: { type: "number", v }, style: null });

/** `rows` × 6 numbers, a formula on every row, an error every 997th row, blank text at the far right. */
function bigSheet(rows: number): Sheet {
  const cells: CellEntry[] = [];
  for (let r = 0; r < rows; r++) {
    for (let c = 0; c < 5; c++) cells.push(num(r, c, ((r * 7 + c * 3) % 101) - 50));
    cells.push(
      r % 997 === 0
        ? { row: r, col: 5, raw: "=1/0", formula: "=1/0", value: { type: "error", code: "div0" }, style: null }
        : { row: r, col: 5, raw: "=A1", formula: "=A1", value: { type: "number", v: 1 }, style: null },
    );
  }
  cells.push({ row: 3, col: 9, raw: "   ", formula: null, value: { type: "empty" }, style: null });
  return { ...sheet("Big"), cells };
}

/** The figures counted the plain way, one question at a time. */
function plainCount(cells: readonly CellEntry[]) {
  const numbers = cells.flatMap((e) => (e.value.type === "number" ? [e.value.v] : []));
  const filled = cells.filter((e) => e.raw.trim() !== "");
  return {
    figures: {
      minRow: Math.min(...cells.map((e) => e.row)),
      minCol: Math.min(...cells.map((e) => e.col)),
      maxRow: Math.max(...cells.map((e) => e.row)),
      maxCol: Math.max(...cells.map((e) => e.col)),
      formulas: cells.filter((e) => e.formula !== null).length,
      filledMaxRow: Math.max(0, ...filled.map((e) => e.row)),
      filledMaxCol: Math.max(0, ...filled.map((e) => e.col)),
    },
    totals: { count: numbers.length, sum: numbers.reduce((a, b) => a + b, 0), min: Math.min(...numbers), max: Math.max(...numbers) },
    errors: cells.filter((e) => e.value.type === "error").sort((a, b) => a.row - b.row || a.col - b.col),
  };
}

test("a large sheet is answered near the rows asked for at once, and its figures follow by themselves, equal to a plain count", async () => {
  const base = bigSheet(20_000);
  // An unbuilt version: entries dropped from the list (the last row's among them), others added, and
  // one standing in its place with another value (the engine's, merged in).
  const dropped = new Set(base.cells.filter((e) => e.row === 19_999 || (e.row === 15_000 && e.col === 2)));
  const added = [num(15_000, 2, 1_000_000), num(25_000, 1, -400), { ...num(40, 12, 0), raw: "x", value: { type: "text" as const, v: "x" } }];
  const was = base.cells.find((e) => e.row === 300 && e.col === 4)!;
  const delta = () => ({
    base: base.cells,
    dropped,
    added: new Map(added.map((e) => [positionKey(e.row, e.col), e])),
    replaced: new Map([[was, num(300, 4, 2_000_000)]]),
  });
  const s = sheetWithDelta(base, delta());
  const list = buildList(delta());
  const want = plainCount(list);

  let told = 0;
  const stop = onDerived(() => told++);
  try {
    expect([indexIfReady(s), figuresIfReady(s), totalsIfReady(s), errorsIfReady(s)]).toEqual([undefined, undefined, undefined, undefined]);
    // What the view reads meanwhile is exact, near the rows asked for and far from them.
    expect(extentOf(s)).toMatchObject({ maxRow: 25_000, maxCol: 12 });
    expect(entryNear(s, 15_000, 2)).toBe(added[0]);
    expect(entryNear(s, 19_999, 0)).toBeUndefined();
    expect(entryNear(s, 12, 5)?.formula).toBe("=A1");
    expect(entryNear(s, 40, 12)).toBe(added[2]);
    expect(entryNear(s, 300, 4)?.value).toEqual({ type: "number", v: 2_000_000 });
    await vi.waitFor(() => expect(told).toBe(1), { timeout: 15_000 });
    expect(figuresIfReady(s)).toEqual(want.figures);
    const totals = totalsIfReady(s)!;
    expect([totals.count, totals.min, totals.max]).toEqual([want.totals.count, want.totals.min, want.totals.max]);
    expect(totals.sum).toBeCloseTo(want.totals.sum, 6);
    expect(errorsIfReady(s)).toEqual(want.errors);
    const index = indexIfReady(s)!;
    expect([...index.values()].reduce((n, cols) => n + cols.size, 0)).toBe(list.length);
    expect([entryAt(s, 25_000, 1), entryAt(s, 19_999, 3), entryAt(s, 15_000, 2)]).toEqual([added[1], undefined, added[0]]);
  } finally {
    stop();
  }
});

test("an answer asked for while the sheet is still being read comes at once and whole; a commit then carries it over", () => {
  const s = bigSheet(10_000);
  expect(figuresIfReady(s)).toBeUndefined();
  const want = plainCount(s.cells);
  expect(figuresOf(s)).toEqual(want.figures);
  expect(errorCells(s)).toEqual(want.errors);
  const next = commitCellSheet(s, 10_500, 2, "7");
  expect(figuresIfReady(next)).toEqual({ ...want.figures, maxRow: 10_500, filledMaxRow: 10_500 });
  expect(totalsIfReady(next)?.count).toBe(want.totals.count + 1);
});

const tasks = async () => {
  for (let i = 0; i < 5; i++) await new Promise((ok) => setTimeout(ok, 0));
};

/** Runs `body` with frames held back (a pass starts only when the grid says it drew one), counting the passes the view is told of. */
async function withFramesHeld(body: (told: () => number) => Promise<void>): Promise<void> {
  // A pass armed by an earlier test starts now and finds nothing left to read.
  frameDrawn();
  await tasks();
  vi.stubGlobal("requestAnimationFrame", () => 0);
  let told = 0;
  const stop = onDerived(() => told++);
  try {
    await body(() => told);
  } finally {
    stop();
    vi.unstubAllGlobals();
  }
}

test("a large sheet's reading waits for the grid's first frame, and starts as soon as the grid has drawn it", () =>
  withFramesHeld(async (told) => {
    const s = bigSheet(20_000);
    expect(figuresIfReady(s)).toBeUndefined();
    // No frame yet: tasks pass, the pass stays put (a slice now would delay the rows in view).
    await tasks();
    expect(told()).toBe(0);
    frameDrawn();
    await vi.waitFor(() => expect(told()).toBe(1), { timeout: 15_000 });
    expect(figuresIfReady(s)).toEqual(plainCount(s.cells).figures);
  }));

test("edits made while a large sheet is still being read go in without ending the pass, which then answers for the last of them", () =>
  withFramesHeld(async (told) => {
    const s = bigSheet(20_000);
    expect(figuresIfReady(s)).toBeUndefined();
    // The rows in view, read for the grid.
    expect(entryNear(s, 5, 2)?.raw).toBe("-9");
    // An entry overwritten, one emptied away, one added beyond the sheet, one overwritten twice.
    let next = commitCellSheet(s, 5, 2, "1000");
    next = commitCellSheet(next, 7, 3, "");
    next = commitCellSheet(next, 30_000, 8, "=1/0");
    next = commitCellSheet(next, 5, 2, "-999");
    expect([indexIfReady(next), figuresIfReady(next)]).toEqual([undefined, undefined]);
    // What the grid reads meanwhile follows the edits, in view and beyond it.
    expect([entryNear(next, 5, 2)?.raw, entryNear(next, 7, 3), entryNear(next, 30_000, 8)?.raw]).toEqual(["-999", undefined, "=1/0"]);
    expect(extentOf(next)).toMatchObject({ maxRow: 30_000, maxCol: 9 });
    // Emptying the entry in the last column narrows the extent.
    next = commitCellSheet(next, 3, 9, "");
    expect(extentOf(next)).toMatchObject({ maxRow: 30_000, maxCol: 8 });
    expect(entryNear(next, 5, 2)?.raw).toBe("-999");
    expect(next.cells.filter((e) => e.row === 5 && e.col === 2).map((e) => e.raw)).toEqual(["-999"]);
    expect(next.cells.some((e) => e.row === 7 && e.col === 3)).toBe(false);
    frameDrawn();
    await vi.waitFor(() => expect(told()).toBe(1), { timeout: 15_000 });
    const want = plainCount(next.cells);
    // Losing the last column's entry has the figures counted afresh.
    expect(figuresOf(next)).toEqual(want.figures);
    // Losing the largest value (1000, overwritten) has the totals counted afresh.
    const totals = sheetTotals(next);
    expect([totals.count, totals.min, totals.max]).toEqual([want.totals.count, want.totals.min, want.totals.max]);
    expect(totals.sum).toBeCloseTo(want.totals.sum, 6);
    expect(errorsIfReady(next)).toEqual(want.errors);
    const index = indexIfReady(next)!;
    expect([...index.values()].reduce((n, cols) => n + cols.size, 0)).toBe(next.cells.length);
    expect([entryAt(next, 5, 2)?.raw, entryAt(next, 7, 3), entryAt(next, 30_000, 8)?.raw]).toEqual(["-999", undefined, "=1/0"]);

    // A whole answer asked for meanwhile ends the carried pass at once, edits included.
    const other = bigSheet(20_000);
    expect(figuresIfReady(other)).toBeUndefined();
    const edited = clearRange(commitCellSheet(other, 2, 0, "77"), { startRow: 3, startCol: 0, endRow: 4, endCol: 5 });
    expect(figuresOf(edited)).toEqual(plainCount(edited.cells).figures);
    expect([entryAt(edited, 2, 0)?.raw, entryAt(edited, 3, 1), edited.cells.length]).toEqual(["77", undefined, other.cells.length - 12]);
  }));
