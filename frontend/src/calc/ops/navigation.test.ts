import { describe, expect, test } from "vitest";
import type { CellEntry } from "../../model";
import { parseCell, a1Text } from "./a1";
import { jumpToDataEdge } from "./navigation";

function cells(...a1: string[]): CellEntry[] {
  return a1.map((t) => {
    const p = parseCell(t)!;
    return { row: p.row, col: p.col, raw: "x", formula: null, value: { type: "text", v: "x" }, style: null };
  });
}

const DIRS = { down: [1, 0], up: [-1, 0], right: [0, 1], left: [0, -1] } as const;

describe("jumpToDataEdge", () => {
  const block = cells("A1", "A2", "A3", "A6", "A7");
  test.each([
    ["block end", block, "A1", "down", "A3"],
    ["across a gap to the next filled", block, "A3", "down", "A6"],
    ["from the last filled row stays on the used limit", block, "A7", "down", "A7"],
    ["from an empty cell to the next filled", block, "A4", "down", "A6"],
    ["up from an empty cell", block, "A5", "up", "A3"],
    ["empty sheet right stays", [], "A1", "right", "A1"],
    ["left from C1 on an empty sheet", [], "C1", "left", "A1"],
    ["up at the top stays", block, "A1", "up", "A1"],
  ] as const)("%s", (_name, list, from, dir, to) => {
    const [dr, dc] = DIRS[dir];
    const got = jumpToDataEdge(list as CellEntry[], parseCell(from)!, dr, dc, 1999, 51);
    expect(a1Text(got.row, got.col)).toBe(to);
  });

  test("a style-only entry is not a filled position", () => {
    const list = cells("A1");
    list.push({ row: 4, col: 0, raw: "", formula: null, value: { type: "empty" }, style: null });
    expect(jumpToDataEdge(list, { row: 1, col: 0 }, 1, 0, 1999, 51)).toEqual({ row: 1, col: 0 });
  });
});
