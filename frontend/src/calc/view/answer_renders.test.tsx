// @vitest-environment jsdom
// An engine's answer changes values all over the sheet: the bars around the grid draw again only
// the parts that show what changed, so that the answer reaches the grid without waiting for them.
import { act } from "react";
import { afterEach, beforeAll, expect, it, vi } from "vitest";
import { initI18n } from "../../i18n";
import { appStore } from "../../store";
import { figuresIfReady } from "../ops/cell_index";
import { mountCalc, tabWorkbook, unmountCalc } from "../testing/mount";
import { sheet, workbook } from "../testing/build";
import { FormulaBar } from "./FormulaBar";
import { SheetBar } from "./SheetBar";

// The name box menu's icon stands for the formula bar's entry part, the add-sheet icon for the sheet bar.
const drawn = vi.hoisted(() => ({ entry: 0, sheetBar: 0 }));
vi.mock("lucide-react", async (original) => ({
  ...(await original<typeof import("lucide-react")>()),
  ChevronDown: () => {
    drawn.entry++;
    return null;
  },
  Plus: () => {
    drawn.sheetBar++;
    return null;
  },
}));

beforeAll(() => initI18n("en"));
afterEach(() => unmountCalc());

const text = (testId: string) => document.querySelector(`[data-testid="${testId}"]`)?.textContent ?? "";

it.each([
  // The active cell A1 keeps its value: only the selection's figures (the whole sheet's) change.
  ["another cell's value", false, "C1", 9, "= 4"],
  ["the active cell's value", true, "A1", 10, "= 10"],
])("an answer changing %s draws the entry part again: %s", (_name, entryAgain, cell, v, pill) => {
  const ctl = mountCalc(workbook(sheet("Sheet1", { A1: "=B1*2", B1: "2", C1: "5" })), (c, w) => (
    <>
      <FormulaBar ctl={c} sheet={w.sheets[0]} />
      <SheetBar ctl={c} workbook={w} formulas={figuresIfReady(w.sheets[0])?.formulas} />
    </>
  ));
  // As the engine answered the opened file.
  act(() => {
    const w = tabWorkbook(ctl.tabId);
    const cells = w.sheets[0].cells.map((e) => (e.row === 0 && e.col === 0 ? { ...e, value: { type: "number" as const, v: 4 } } : e));
    appStore.getState().replaceAnsweredPayload(ctl.tabId, w, { ...w, sheets: [{ ...w.sheets[0], cells }] });
  });
  expect(text("calc-copy-stats-btn")).toContain("Sum: 11");
  const before = { ...drawn };
  const col = cell === "A1" ? 0 : 2;
  act(() => {
    const w = tabWorkbook(ctl.tabId);
    const cells = w.sheets[0].cells.map((e) => (e.row === 0 && e.col === col ? { ...e, value: { type: "number" as const, v } } : e));
    appStore.getState().replaceAnsweredPayload(ctl.tabId, w, { ...w, sheets: [{ ...w.sheets[0], cells }] });
  });
  expect(drawn.entry > before.entry).toBe(entryAgain);
  expect(drawn.sheetBar).toBe(before.sheetBar);
  expect(text("calc-formula-result-pill")).toBe(pill);
  expect(text("calc-copy-stats-btn")).toContain(`Sum: ${cell === "A1" ? 17 : 15}`);
  expect(text("calc-sheet-count-badge")).toContain("1 fx");
});

it("draws the sheet bar again when a sheet is renamed or gains a cell", () => {
  const ctl = mountCalc(workbook(sheet("Sheet1", { A1: "1" })), (c, w) => <SheetBar ctl={c} workbook={w} formulas={figuresIfReady(w.sheets[0])?.formulas} />);
  const rename = () => ctl.onChange({ ...ctl.workbook(), sheets: [{ ...ctl.sheet(), name: "Costs" }] });
  const grow = () => ctl.onChange({ ...ctl.workbook(), sheets: [{ ...ctl.sheet(), cells: [...ctl.sheet().cells, { ...ctl.sheet().cells[0], row: 1 }] }] });
  for (const change of [rename, grow]) {
    const before = drawn.sheetBar;
    act(change);
    expect(drawn.sheetBar).toBeGreaterThan(before);
  }
  expect(text("calc-sheet-tab-0")).toBe("Costs");
  expect(text("calc-sheet-count-badge")).toContain("2");
});
