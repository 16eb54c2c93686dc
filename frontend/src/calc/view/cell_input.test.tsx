// @vitest-environment jsdom
// Typing into a selected cell opens the editor in the field that already has the keys: the focus
// does not move (moving it was most of the first key's time), and the one field still acts as the
// grid's keys before the edit and as the editor during it.
import { act } from "react";
import { afterEach, beforeAll, expect, it, vi } from "vitest";
import { getBackend } from "../../backend/get_backend";
import { initI18n } from "../../i18n";
import { releaseRenders } from "../../util/render_hold";
import { mountCalc, tabWorkbook, unmountCalc } from "../testing/mount";
import { raws, sheet, workbook } from "../testing/build";
import { arrivedText } from "./CellInput";
import { Grid } from "./Grid";

beforeAll(() => initI18n("en"));
afterEach(() => {
  act(() => releaseRenders());
  vi.restoreAllMocks();
  delete getBackend().recalcStartsAtOnce;
  unmountCalc();
});

const field = () => document.querySelector<HTMLInputElement>('[data-testid="calc-input-sink"], [data-testid="calc-inline-editor"]')!;
const press = (key: string) =>
  act(() => {
    field().dispatchEvent(new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true }));
  });
/** Text put into the field as an input method or dictation does: no key press before it. */
function arrive(value: string) {
  const el = field();
  act(() => {
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!.call(el, value);
    el.setSelectionRange(value.length, value.length);
    el.dispatchEvent(new Event("input", { bubbles: true }));
  });
}

function mountB2() {
  const ctl = mountCalc(workbook(sheet("Sheet1", { B2: "5" })), (c, w) => <Grid ctl={c} sheet={w.sheets[0]} />);
  act(() => ctl.select({ row: 1, col: 1 }));
  act(() => ctl.view.setState({ buffer: "5" }));
  field().focus();
  return ctl;
}

it.each([
  ["a printable key", () => press("7"), "7"],
  ["F2", () => press("F2"), "5"],
  ["Enter", () => press("Enter"), "5"],
  ["text without a key press", () => arrive("Çay"), "Çay"],
])("%s opens the editor in the focused field without moving the focus", (_name, start, text) => {
  mountB2();
  const before = field();
  expect(document.activeElement).toBe(before);
  const focus = vi.spyOn(HTMLElement.prototype, "focus");
  start();
  expect(focus).not.toHaveBeenCalled();
  expect(document.activeElement).toBe(before);
  expect(before.dataset.testid).toBe("calc-inline-editor");
  expect(before.hasAttribute("data-input-sink")).toBe(false);
  expect(before.value).toBe(text);
  expect(before.selectionStart).toBe(text.length);
});

it.each([
  ["Enter", "C3", { B2: "5", C2: "59" }],
  ["Tab", "D2", { B2: "5", C2: "59" }],
  ["Escape", "C2", { B2: "5" }],
])("%s in the editor is the editor's alone: the grid does not take it too", (key, at, cells) => {
  const ctl = mountB2();
  act(() => ctl.select({ row: 1, col: 2 }));
  press("F2");
  arrive("59");
  press(key);
  act(() => releaseRenders());
  expect(raws(tabWorkbook(ctl.tabId).sheets[0])).toEqual(cells);
  const s = ctl.view.getState();
  expect(s.editing).toBe(false);
  expect(String.fromCharCode(65 + s.anchor.col) + (s.anchor.row + 1)).toBe(at);
  // Back to taking the grid's keys, empty, with the focus kept.
  expect(field().dataset.testid).toBe("calc-input-sink");
  expect(field().hasAttribute("data-input-sink")).toBe(true);
  expect(field().value).toBe("");
  expect(document.activeElement).toBe(field());
});

it("text that comes while the closed editor is still drawn starts the next cell with that text alone", () => {
  // As over the desktop's worker: the trip goes at once and its answer is still to come.
  const backend = getBackend();
  backend.recalcStartsAtOnce = () => true;
  vi.spyOn(backend, "recalculateChanges").mockReturnValue(new Promise(() => undefined));
  const ctl = mountB2();
  press("4");
  arrive("42");
  press("Enter");
  // The closing is held until the recalculated values come: the field still shows 42.
  expect(field().value).toBe("42");
  arrive("42Ç");
  act(() => releaseRenders());
  expect(ctl.view.getState().anchor).toEqual({ row: 2, col: 1 });
  expect(field().dataset.testid).toBe("calc-inline-editor");
  expect(field().value).toBe("Ç");
  expect(raws(tabWorkbook(ctl.tabId).sheets[0]).B2).toBe("42");
});

it.each([
  ["", "Çay", 3, "Çay"],
  ["42", "42Ç", 3, "Ç"],
  ["42", "4Ç2", 2, "Ç"],
  ["42", "42", 2, ""],
  ["42", "4", 1, ""],
])("after %j the field holding %j (caret %i) brought %j", (before, value, caret, text) => {
  expect(arrivedText(value, before, caret)).toBe(text);
});
