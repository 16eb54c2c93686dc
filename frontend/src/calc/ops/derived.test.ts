import { expect, test } from "vitest";
import type { CellEntry } from "../../model";
import { entryAt, errorCells, figuresOf } from "./cell_index";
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
