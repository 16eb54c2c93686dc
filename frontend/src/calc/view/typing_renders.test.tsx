// @vitest-environment jsdom
// Each key typed into a cell draws again only what shows the edit buffer: the formula bar's name
// box, menu and tools stay as drawn until the active cell moves.
import { act } from "react";
import { afterEach, beforeAll, expect, it, vi } from "vitest";
import { initI18n } from "../../i18n";
import { mountCalc, tabWorkbook, unmountCalc } from "../testing/mount";
import { raws, sheet, workbook } from "../testing/build";
import { FormulaBar } from "./FormulaBar";
import { Grid } from "./Grid";

// The name box menu's icon stands for the entry part that does not show the buffer.
const drawn = vi.hoisted(() => ({ nameBox: 0 }));
vi.mock("lucide-react", async (original) => ({
  ...(await original<typeof import("lucide-react")>()),
  ChevronDown: () => {
    drawn.nameBox++;
    return null;
  },
}));

beforeAll(() => initI18n("en"));
afterEach(() => unmountCalc());

const q = <T extends HTMLElement>(testId: string) => document.querySelector<T>(`[data-testid="${testId}"]`)!;
function type(el: HTMLInputElement | HTMLTextAreaElement, text: string) {
  const proto = el instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
  act(() => {
    Object.getOwnPropertyDescriptor(proto, "value")!.set!.call(el, text);
    el.dispatchEvent(new Event("input", { bubbles: true }));
  });
}

it.each([
  ["the in-cell editor", () => q<HTMLInputElement>("calc-inline-editor")],
  ["the formula bar", () => q<HTMLInputElement>("calc-formula-input")],
])("typing into %s leaves the name box part as drawn; Enter commits and moves it", (_name, field) => {
  const ctl = mountCalc(workbook(sheet("Sheet1", { A1: "1" })), (c, w) => (
    <>
      <FormulaBar ctl={c} sheet={w.sheets[0]} />
      <Grid ctl={c} sheet={w.sheets[0]} />
    </>
  ));
  act(() => ctl.select({ row: 1, col: 0 }));
  // A key typed on the grid opens the in-cell editor; the formula bar is typed into directly.
  type(q<HTMLTextAreaElement>("calc-input-sink"), "4");
  const before = drawn.nameBox;
  for (const text of ["42", "42+", "42+1"]) {
    type(field(), text);
    expect(q<HTMLInputElement>("calc-formula-input").value).toBe(text);
    expect(q<HTMLInputElement>("calc-inline-editor").value).toBe(text);
  }
  expect(drawn.nameBox).toBe(before);
  expect(q<HTMLButtonElement>("calc-formula-cancel-btn").disabled).toBe(false);
  expect(q<HTMLButtonElement>("calc-formula-commit-btn").disabled).toBe(false);
  act(() => {
    field().dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", bubbles: true, cancelable: true }));
  });
  expect(raws(tabWorkbook(ctl.tabId).sheets[0]).A2).toBe("42+1");
  expect(q<HTMLInputElement>("calc-name-box").value).toBe("A3");
  expect(drawn.nameBox).toBeGreaterThan(before);
});
