// The cells of an array formula's block hold its results: typing into one of them other than the
// corner, or clearing, pasting or filling over part of the block, is refused with a warning and
// changes nothing.
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import type { Workbook } from "../../model";
import { initI18n } from "../../i18n";
import { appStore } from "../../store";
import { clearCells } from "../actions/clear_cells";
import { fillDown } from "../actions/fill_cells";
import { pasteClipboard } from "../actions/paste_clipboard";
import { runAction } from "../actions/types";
import { raws, sheet, workbook } from "../testing/build";
import { createController, type Controller } from "./controller";
import { createViewStore } from "./view_store";

beforeAll(() => initI18n("en"));
afterEach(() => {
  vi.restoreAllMocks();
  appStore.setState({ toasts: [] });
});

const current = (tabId: string) => appStore.getState().tabs.find((t) => t.id === tabId)!.document.payload as Workbook;
const toasts = () => appStore.getState().toasts.map((t) => `${t.tone}: ${t.message}`);

function open(): Controller {
  // B1:B3 holds {=A1:A3*2}; its lower cells are results without entries of their own.
  const s = sheet("Sheet1", { A1: "1", A2: "2", A3: "3", B1: "=A1:A3*2", D1: "x" }, { arrayFormulas: [{ startRow: 0, startCol: 1, endRow: 2, endCol: 1 }] });
  appStore.getState().openDocumentTab("Book", { kind: "calc", payload: workbook(s) });
  const tabId = appStore.getState().activeTabId;
  return createController(tabId, createViewStore({}), () => current(tabId), (w) => appStore.getState().updateTabDocument(tabId, { kind: "calc", payload: w }));
}

// A paste names the block it would cut.
const PASTE_REFUSED = "Nothing was pasted: the paste area covers part of the array B1:B3";

const before = { A1: "1", A2: "2", A3: "3", B1: "=A1:A3*2", D1: "x" };

describe("array formula blocks in the editor", () => {
  it.each<{ change: string; act: (ctl: Controller) => void; refused: boolean | string; after: Record<string, string> }>([
    { change: "typing into a lower cell", act: (c) => c.commitCell(1, 1, "7"), refused: true, after: before },
    { change: "emptying a lower cell by typing", act: (c) => c.commitCell(2, 1, ""), refused: true, after: before },
    { change: "typing a new formula into the corner", act: (c) => c.commitCell(0, 1, "=A1:A3*3"), refused: false, after: { ...before, B1: "=A1:A3*3" } },
    { change: "typing beside the block", act: (c) => c.commitCell(1, 2, "7"), refused: false, after: { ...before, C2: "7" } },
    { change: "clearing a lower cell", act: (c) => (c.select({ row: 1, col: 1 }), runAction(clearCells, c, undefined)), refused: true, after: before },
    { change: "clearing the corner alone", act: (c) => (c.select({ row: 0, col: 1 }), runAction(clearCells, c, undefined)), refused: true, after: before },
    {
      change: "clearing a range across part of the block",
      act: (c) => (c.select({ row: 1, col: 0 }, { row: 3, col: 3 }), runAction(clearCells, c, undefined)),
      refused: true,
      after: before,
    },
    { change: "pasting into a lower cell", act: (c) => (c.select({ row: 1, col: 1 }), runAction(pasteClipboard, c, { mode: "normal", text: "7" })), refused: PASTE_REFUSED, after: before },
    {
      change: "pasting a block across the block's edge",
      act: (c) => (c.select({ row: 2, col: 0 }), runAction(pasteClipboard, c, { mode: "normal", text: "7\t8\n9\t10" })),
      refused: PASTE_REFUSED,
      after: before,
    },
    { change: "filling down from inside the block", act: (c) => (c.select({ row: 1, col: 1 }, { row: 3, col: 1 }), runAction(fillDown, c, undefined)), refused: true, after: before },
    {
      change: "clearing the whole block and more",
      act: (c) => (c.select({ row: 0, col: 1 }, { row: 3, col: 3 }), runAction(clearCells, c, undefined)),
      refused: false,
      after: { A1: "1", A2: "2", A3: "3" },
    },
    {
      change: "typing into a lower cell once the corner holds a plain value",
      act: (c) => (c.commitCell(0, 1, "5"), c.commitCell(1, 1, "7")),
      refused: false,
      after: { ...before, B1: "5", B2: "7" },
    },
  ])("$change", (c) => {
    const ctl = open();
    c.act(ctl);
    const message = c.refused === true ? "You cannot change part of an array" : c.refused;
    expect(toasts()).toEqual(message ? [`warning: ${message}`] : []);
    expect(raws(current(ctl.tabId).sheets[0])).toEqual(c.after);
  });
});
