import { describe, expect, test } from "vitest";
import { a1Text, parseCell, type CellPos } from "./a1";
import { enterStep, tabStep, type TabRun } from "./tab_run";

// Keys from a start cell: "tab", "back" (Shift+Tab), "enter", or an A1 name for a click elsewhere.
function walk(start: string, keys: string[]): string {
  let at: CellPos = parseCell(start)!;
  let run: TabRun | null = null;
  for (const key of keys) {
    if (key === "tab" || key === "back") ({ to: at, run } = tabStep(run, at, key === "back", 51));
    else if (key === "enter") at = enterStep(run, at, 1999);
    else at = parseCell(key)!;
  }
  return a1Text(at.row, at.col);
}

describe("Tab and Enter column memory", () => {
  test.each([
    ["Enter alone goes straight down", "C2", ["enter"], "C3"],
    ["Tab, Tab, Enter returns to the run's first column", "B2", ["tab", "tab", "enter"], "B3"],
    ["a second row filled the same way starts under the first", "B2", ["tab", "tab", "enter", "tab", "tab", "enter"], "B4"],
    ["Shift+Tab inside the run keeps its start", "B2", ["tab", "tab", "back", "enter"], "B3"],
    ["Shift+Tab starts a run of its own", "D2", ["back", "enter"], "D3"],
    ["a click ends the run", "B2", ["tab", "tab", "F9", "enter"], "F10"],
    ["a click elsewhere on the row ends the run", "B2", ["tab", "D2", "enter"], "D3"],
    ["Tab at the last column stays and the run still returns", "AY1", ["tab", "tab", "enter"], "AY2"],
    ["Shift+Tab at column A stays", "A1", ["back", "enter"], "A2"],
    ["Enter on the last row stays on it", "B2000", ["tab", "enter"], "B2000"],
  ])("%s", (_name, start, keys, expected) => {
    expect(walk(start, keys)).toBe(expected);
  });
});
