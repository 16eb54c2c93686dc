// @vitest-environment jsdom
// The ribbon follows what it shows of the workbook (the active cell's style, panes, formula
// language, protection) though it is drawn again only when one of those changes.
import { act } from "react";
import { afterEach, beforeAll, expect, it } from "vitest";
import type { Sheet, Workbook } from "../../model";
import { initI18n } from "../../i18n";
import { appStore } from "../../store";
import type { Controller } from "../state/controller";
import { mountCalc, unmountCalc } from "../testing/mount";
import { sheet, workbook } from "../testing/build";
import { CalcRibbon } from "./CalcRibbon";

beforeAll(() => initI18n("en"));
afterEach(unmountCalc);

const render = () => mountCalc(workbook(sheet("Sheet1", { A1: "1", A2: "2" })), (ctl, w) => <CalcRibbon ctl={ctl} workbook={w} sheet={w.sheets[0]} />);

function change(ctl: Controller, edit: (s: Sheet, w: Workbook) => Partial<Sheet> | Partial<Workbook>, onBook = false) {
  act(() => {
    const w = ctl.workbook();
    const s = w.sheets[0];
    const next = onBook ? { ...w, ...edit(s, w) } : { ...w, sheets: [{ ...s, ...edit(s, w) }] };
    appStore.getState().updateTabDocument(ctl.tabId, { kind: "calc", payload: next as Workbook });
  });
}

const q = (testId: string) => document.querySelector<HTMLElement>(`[data-testid="${testId}"]`)!;
const withStyle = (s: Sheet, row: number) => ({
  cells: s.cells.map((c) => (c.row === row ? { ...c, style: { ...(c.style ?? {}), fontSizePt: 16 } } : c)),
}) as Partial<Sheet>;

it.each<[string, string, (ctl: Controller) => void, () => unknown, unknown]>([
  ["the active cell's style changed", "home", (ctl) => change(ctl, (s) => withStyle(s, 0)), () => (q("calc-font-size-select") as HTMLSelectElement).value, "16"],
  [
    "the active cell moved onto a styled one",
    "home",
    (ctl) => {
      change(ctl, (s) => withStyle(s, 1));
      act(() => ctl.view.setState({ anchor: { row: 1, col: 0 } }));
    },
    () => (q("calc-font-size-select") as HTMLSelectElement).value,
    "16",
  ],
  ["panes frozen at the active cell", "view", (ctl) => change(ctl, () => ({ freezeRows: 1, freezeCols: 1 })), () => q("calc-freeze-active-btn").classList.contains("active"), true],
  ["the formula language changed", "formulas", (ctl) => change(ctl, () => ({ formulaLocale: "tr" }), true), () => (q("calc-formula-locale-select") as HTMLSelectElement).value, "tr"],
  ["the sheet protected", "view", (ctl) => change(ctl, () => ({ protected: true })), () => document.body.textContent!.includes("Unprotect"), true],
])("shows %s", (_name, tab, edit, read, shown) => {
  const ctl = render();
  act(() => ctl.view.setState({ ribbonTab: tab }));
  expect(read()).not.toEqual(shown);
  edit(ctl);
  expect(read()).toEqual(shown);
});
