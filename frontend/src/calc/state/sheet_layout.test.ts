import { describe, expect, test } from "vitest";
import { sheet } from "../testing/build";
import { layoutOf, scrollToShow } from "./sheet_layout";

// Columns 116 px, rows 26 px; the viewport shows 464 px of columns (4) and 260 px of rows (10).
const viewport = { width: 48 + 464, height: 26 + 260 };

describe("scrolling to show a cell", () => {
  test.each<[string, { row: number; col: number }, { left: number; top: number }, { left: number; top: number }, number]>([
    ["a cell in view keeps the scroll", { row: 3, col: 2 }, { left: 0, top: 0 }, { left: 0, top: 0 }, 0],
    ["column A stays when the target is in view", { row: 0, col: 3 }, { left: 0, top: 0 }, { left: 0, top: 0 }, 0],
    ["one column past the right edge", { row: 0, col: 4 }, { left: 0, top: 0 }, { left: 116, top: 0 }, 0],
    ["left of the view", { row: 0, col: 1 }, { left: 300, top: 0 }, { left: 116, top: 0 }, 0],
    ["below the view", { row: 12, col: 0 }, { left: 0, top: 0 }, { left: 0, top: 3 * 26 }, 0],
    ["above the view", { row: 2, col: 0 }, { left: 0, top: 200 }, { left: 0, top: 52 }, 0],
    ["hidden behind two frozen rows", { row: 5, col: 0 }, { left: 0, top: 130 }, { left: 0, top: 5 * 26 - 52 }, 2],
    ["a frozen row never scrolls", { row: 1, col: 0 }, { left: 0, top: 500 }, { left: 0, top: 500 }, 2],
  ])("%s", (_, pos, scroll, out, freezeRows) => {
    expect(scrollToShow(layoutOf(sheet("S", {}, { freezeRows }), 1), pos, scroll, viewport)).toEqual(out);
  });
});
