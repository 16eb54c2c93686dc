// @vitest-environment jsdom
// The edit buffer follows the active cell within the call that moved it or changed the workbook:
// Enter (commit, then move down) draws once, and what was typed is never overwritten.
import { act } from "react";
import { useStore } from "zustand";
import { afterEach, expect, it } from "vitest";
import { commitCellSheet } from "../ops/commit";
import { mountCalc, unmountCalc } from "../testing/mount";
import { sheet, workbook } from "../testing/build";
import type { Controller } from "./controller";
import { followActiveCell, type BufferFollower } from "./follow_buffer";

let follower: BufferFollower | null = null;
afterEach(() => {
  follower?.stop();
  follower = null;
  unmountCalc();
});

let renders = 0;
function Buffer({ ctl }: { ctl: Controller }) {
  renders++;
  return <output data-testid="buffer">{useStore(ctl.view, (s) => s.buffer)}</output>;
}

const shown = () => document.querySelector('[data-testid="buffer"]')!.textContent;
const localize = (formula: string) => Promise.resolve(formula.replace("SUM", "TOPLA"));

function start(view = {}) {
  const ctl = mountCalc(workbook(sheet("Sheet1", { A1: "1", A2: "two", A3: "=SUM(A1:A2)" })), (c) => <Buffer ctl={c} />, view);
  act(() => {
    follower = followActiveCell(ctl, localize);
  });
  return ctl;
}

const commit = (ctl: Controller, raw: string) => ctl.changeSheet(commitCellSheet(ctl.sheet(), ctl.view.getState().anchor.row, 0, raw, "en"));

it.each<[string, (ctl: Controller) => void, string]>([
  ["Enter: the cell committed, then the one below made active", (ctl) => (ctl.view.setState({ editing: false }), commit(ctl, "5"), ctl.select({ row: 1, col: 0 })), "two"],
  ["a commit that stays on its cell", (ctl) => (ctl.view.setState({ editing: false }), commit(ctl, "9")), "9"],
  ["a move while typing, which ends the typing", (ctl) => (ctl.view.setState({ editing: true, buffer: "typed" }), ctl.select({ row: 1, col: 0 })), "two"],
])("%s draws the new buffer in one render", (_name, act1, buffer) => {
  const ctl = start();
  expect(shown()).toBe("1");
  const before = renders;
  act(() => act1(ctl));
  expect(shown()).toBe(buffer);
  expect(ctl.view.getState().editing).toBe(false);
  expect(renders - before).toBe(1);
});

it("shows a formula in the workbook's formula language once it is translated", async () => {
  const ctl = start();
  await act(async () => ctl.select({ row: 2, col: 0 }));
  expect(shown()).toBe("=TOPLA(A1:A2)");
  expect(follower!.followed()).toBe("=TOPLA(A1:A2)");
});

it.each([
  ["in the cell", { editing: true }],
  ["in the formula bar", { formulaBarFocused: true }],
])("keeps what is typed %s when the workbook changes under it", (_where, typing) => {
  const ctl = start();
  act(() => ctl.view.setState({ ...typing, buffer: "12" }));
  act(() => ctl.changeSheet({ ...ctl.sheet(), cells: ctl.sheet().cells.map((c) => (c.row === 0 ? { ...c, raw: "3" } : c)) }));
  expect(shown()).toBe("12");
  expect(follower!.followed()).toBe("1");
});
