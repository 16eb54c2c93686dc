// Moving between sheets shows another part of the document; it changes nothing in it.
import { describe, expect, test } from "vitest";
import type { Workbook } from "../../model";
import { appStore } from "../../store";
import { cycleSheet } from "../actions/cycle_sheet";
import { runAction } from "../actions/types";
import { sheet, workbook } from "../testing/build";
import { createController, type Controller } from "./controller";
import { createViewStore } from "./view_store";

const tab = (id: string) => appStore.getState().tabs.find((t) => t.id === id)!;

function open(): Controller {
  appStore.getState().openDocumentTab("Book", { kind: "calc", payload: workbook(sheet("One", { A1: "1" }), sheet("Two"), sheet("Three")) });
  const tabId = appStore.getState().activeTabId;
  // As a file just opened or saved.
  appStore.setState({ tabs: appStore.getState().tabs.map((t) => (t.id === tabId ? { ...t, dirty: false } : t)) });
  return createController(tabId, createViewStore({}), () => tab(tabId).document.payload as Workbook, (w) => appStore.getState().updateTabDocument(tabId, { kind: "calc", payload: w }));
}

describe("switching sheets", () => {
  test.each<[string, (ctl: Controller) => void, number]>([
    ["a tab's click", (ctl) => ctl.showSheet(2), 2],
    ["Ctrl+PageDown", (ctl) => runAction(cycleSheet, ctl, { back: false }), 1],
    ["Ctrl+PageUp wraps", (ctl) => runAction(cycleSheet, ctl, { back: true }), 2],
  ])("by %s neither marks the workbook unsaved nor adds an undo step", (_how, act, expected) => {
    const ctl = open();
    act(ctl);
    const t = tab(ctl.tabId);
    expect((t.document.payload as Workbook).activeSheet).toBe(expected);
    expect([t.dirty, t.undoStack.length]).toEqual([false, 0]);
  });

  test("an edit after a switch is one undo step, and undoing it stays on that sheet", () => {
    const ctl = open();
    ctl.showSheet(1);
    ctl.changeSheet({ ...ctl.sheet(), freezeRows: 1 });
    appStore.getState().undoActive();
    const t = tab(ctl.tabId);
    expect((t.document.payload as Workbook).activeSheet).toBe(1);
    expect(t.undoStack.length).toBe(0);
  });
});
