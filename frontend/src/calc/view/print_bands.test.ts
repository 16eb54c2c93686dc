import { describe, expect, it } from "vitest";
import { columnBands } from "./print_bands";

describe("printed column bands", () => {
  // Widths by column; the band is 300 wide.
  it.each([
    ["columns that fit share one page", [0, 1, 2], [100, 100, 100], [[0, 1, 2]]],
    ["the column past the edge starts the next page", [0, 1, 2, 3], [100, 100, 100, 1], [[0, 1, 2], [3]]],
    ["a column wider than a page has one of its own", [0, 1, 2], [50, 900, 50], [[0], [1], [2]]],
    ["hidden columns left out keep their neighbours' order", [0, 2, 5], [200, 200, 200], [[0], [2], [5]]],
    ["no columns, no pages", [], [], []],
  ] as const)("%s", (_name, cols, widths, want) => {
    const byCol = new Map<number, number>(cols.map((c, i) => [c, widths[i]]));
    expect(columnBands(cols, (c) => byCol.get(c) ?? 0, 300)).toEqual(want);
  });
});
