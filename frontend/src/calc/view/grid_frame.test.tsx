// @vitest-environment jsdom
// The grid draws in animation frames: a frame asked for draws whatever is newest when it comes, also
// when the page renders again inside that frame's callbacks before it (a key typed on right after an
// edit's answer), instead of putting the drawing off to the frame after. An engine's answer that
// changes a few rows is drawn in the task that brings it, without waiting for a frame.
import { act } from "react";
import { afterEach, beforeAll, beforeEach, expect, it, vi } from "vitest";
import { initI18n } from "../../i18n";
import type { Workbook } from "../../model";
import { appStore } from "../../store";
import { markAnswered } from "../commit_queue";
import { mountCalc, tabWorkbook, unmountCalc } from "../testing/mount";
import { entry, sheet, workbook } from "../testing/build";
import { Grid, drawnSheet } from "./Grid";

beforeAll(() => initI18n("en"));

/** Frame callbacks by id, run as a browser runs a frame: those asked for before it started. */
let frames: Map<number, FrameRequestCallback>;
let nextFrame = 1;
/** The texts the grid's canvas was given to draw, in order. */
let drawn: string[];

function runFrame(): void {
  for (const id of [...frames.keys()]) {
    const callback = frames.get(id);
    if (callback === undefined) continue;
    frames.delete(id);
    act(() => callback(performance.now()));
  }
}

beforeEach(() => {
  frames = new Map();
  drawn = [];
  vi.stubGlobal("requestAnimationFrame", (callback: FrameRequestCallback) => {
    frames.set(nextFrame, callback);
    return nextFrame++;
  });
  vi.stubGlobal("cancelAnimationFrame", (id: number) => frames.delete(id));
  // A 2D context that takes every call and keeps the texts drawn.
  const context: object = new Proxy(
    {},
    {
      get: (_target, key) => {
        if (key === "fillText") return (text: string) => drawn.push(String(text));
        if (key === "measureText") return (text: string) => ({ width: 7 * String(text).length, actualBoundingBoxAscent: 8, actualBoundingBoxDescent: 2 });
        if (key === "getLineDash") return () => [];
        return () => context;
      },
      set: () => true,
    },
  );
  vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockImplementation(() => context as never);
});

afterEach(() => {
  unmountCalc();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

it("draws an answer in the next frame though a key typed in that frame renders the page before the drawing", () => {
  const ctl = mountCalc(workbook(sheet("Sheet1", { A1: "1", B1: "2" })), (c, w) => <Grid ctl={c} sheet={w.sheets[0]} />);
  runFrame();
  // The key of the person typing on, asked for before the answer came.
  requestAnimationFrame(() => ctl.view.setState({ anchor: { row: 4, col: 1 }, focus: { row: 4, col: 1 } }));
  act(() => {
    const w = tabWorkbook(ctl.tabId);
    const cells = w.sheets[0].cells.map((c) => (c.row === 0 && c.col === 0 ? { ...entry("A1", "4321"), value: { type: "number" as const, v: 4321 } } : c));
    appStore.getState().replaceAnsweredPayload(ctl.tabId, w, { ...w, sheets: [{ ...w.sheets[0], cells }] });
  });
  drawn = [];
  runFrame();
  expect(drawn).toContain("4321");
});

/** The tab's workbook with A1 holding `v` as its value (and its raw text), marked as an answer when `answer`. */
function withA1(tabId: string, v: number, answer: boolean): { from: Workbook; to: Workbook } {
  const from = tabWorkbook(tabId);
  const cells = from.sheets[0].cells.map((c) => (c.row === 0 && c.col === 0 ? { ...entry("A1", String(v)), value: { type: "number" as const, v } } : c));
  const to = { ...from, sheets: [{ ...from.sheets[0], cells }] };
  if (answer) markAnswered(to);
  return { from, to };
}

it.each([
  // An answer's rows are drawn before the frame: one that waits, on a busy page, comes a frame late.
  ["an engine's answer", true, true],
  // An edit's own rows wait for the frame, so that an answer already come is not put behind them.
  ["an edit not yet answered", false, false],
])("%s is drawn before the next frame: %s", (_name, answer, atOnce) => {
  const ctl = mountCalc(workbook(sheet("Sheet1", { A1: "1", B1: "2" })), (c, w) => <Grid ctl={c} sheet={w.sheets[0]} />);
  runFrame();
  drawn = [];
  act(() => {
    const { from, to } = withA1(ctl.tabId, 4321, answer);
    if (answer) appStore.getState().replaceAnsweredPayload(ctl.tabId, from, to);
    else appStore.getState().updateTabDocument(ctl.tabId, { kind: "calc", payload: to });
  });
  expect(drawn.includes("4321")).toBe(atOnce);
  // Either way the frame after it shows the value, drawn once.
  runFrame();
  expect(drawn.filter((text) => text === "4321")).toHaveLength(1);
  expect(frames.size).toBe(0);
});

it("a row dragged to a height of its own no longer grows with its text; the others still do", () => {
  const s = sheet("S", { A1: "uzun" }, { rowHeights: { "0": 40, "2": 40 }, fittedRows: [0, 2] });
  const cases = [
    { resize: { axis: "row" as const, index: 0, size: 60 }, heights: { "0": 60, "2": 40 }, fitted: [2] },
    { resize: { axis: "row" as const, index: 5, size: 30 }, heights: { "0": 40, "2": 40, "5": 30 }, fitted: [0, 2] },
    { resize: { axis: "col" as const, index: 0, size: 90 }, heights: { "0": 40, "2": 40 }, fitted: [0, 2] },
  ];
  for (const c of cases) {
    const out = drawnSheet(s, c.resize);
    expect([out.rowHeights, out.fittedRows]).toEqual([c.heights, c.fitted]);
  }
});
