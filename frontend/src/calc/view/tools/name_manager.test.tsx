// @vitest-environment jsdom
// The name manager when the recalculation after a change fails: the change stays in the workbook and
// the list, the back end's message is shown, and the next recalculation uses the change.
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import type { Workbook } from "../../../model";
import { getBackend } from "../../../backend/get_backend";
import { initI18n } from "../../../i18n";
import { appStore, useAppStore } from "../../../store";
import { entryAt } from "../../ops/cell_index";
import { createController, type Controller } from "../../state/controller";
import { createViewStore } from "../../state/view_store";
import { sheet, workbook } from "../../testing/build";
import { ToolDialogs } from "./ToolDialogs";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;
let host: HTMLElement;
beforeAll(() => initI18n("en"));
afterEach(() => {
  act(() => root?.unmount());
  host?.remove();
  vi.restoreAllMocks();
  appStore.setState({ toasts: [] });
});

const current = (tabId: string) => appStore.getState().tabs.find((t) => t.id === tabId)!.document.payload as Workbook;

function Dialogs({ ctl }: { ctl: Controller }) {
  const w = useAppStore((s) => s.tabs.find((t) => t.id === ctl.tabId)!.document.payload as Workbook);
  return <ToolDialogs ctl={ctl} sheet={w.sheets[0]} />;
}

function render(names: Record<string, string>): Controller {
  appStore.getState().openDocumentTab("Book", { kind: "calc", payload: { ...workbook(sheet("Sheet1", { A1: "=100*VAT" })), definedNames: names } });
  const tabId = appStore.getState().activeTabId;
  const view = createViewStore({ dialog: "nameManager" });
  const ctl = createController(tabId, view, () => current(tabId), (w) => appStore.getState().updateTabDocument(tabId, { kind: "calc", payload: w }));
  host = document.createElement("div");
  document.body.appendChild(host);
  root = createRoot(host);
  act(() => root!.render(<Dialogs ctl={ctl} />));
  return ctl;
}

const q = (selector: string) => document.querySelector<HTMLElement>(selector)!;
function type(testId: string, value: string) {
  const input = q(`[data-testid="${testId}"]`) as HTMLInputElement;
  act(() => {
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!.call(input, value);
    input.dispatchEvent(new Event("input", { bubbles: true }));
  });
}
const rows = () => Array.from(document.querySelectorAll('[data-testid="calc-defined-name-row"]'), (r) => r.textContent);
const toasts = () => appStore.getState().toasts.map((t) => `${t.tone}: ${t.message}`);

describe("name manager when the recalculation fails", () => {
  it.each<{ change: string; start: Record<string, string>; act: () => void; names: Record<string, string>; rows: string[]; a1: unknown }>([
    {
      change: "adding a name",
      start: {},
      act: () => {
        type("calc-name-input", "VAT");
        type("calc-name-ref-input", "0.2");
        act(() => q('[data-testid="calc-name-add-btn"]').click());
      },
      names: { VAT: "0.2" },
      rows: ["VAT = 0.2"],
      a1: { type: "number", v: 20 },
    },
    {
      change: "deleting a name",
      start: { VAT: "0.2" },
      act: () => act(() => q('[data-testid="calc-defined-name-row"] button').click()),
      names: {},
      rows: [],
      a1: expect.objectContaining({ type: "error" }),
    },
  ])("$change keeps the change and shows the back end's message", async (c) => {
    const recalc = vi.spyOn(getBackend(), "recalculateWorkbook").mockRejectedValueOnce(new Error("engine unavailable"));
    const ctl = render(c.start);
    c.act();
    await vi.waitFor(() => expect(toasts()).toContain("error: Recalculation failed: engine unavailable"));
    expect(recalc).toHaveBeenCalledTimes(1);
    expect(current(ctl.tabId).definedNames).toEqual(c.names);
    expect(rows()).toEqual(c.rows);

    // The next edit's recalculation reaches the engine with the change in place.
    ctl.commitCell(1, 0, "5");
    await vi.waitFor(() => expect(entryAt(current(ctl.tabId).sheets[0].cells, 0, 0)?.value).toEqual(c.a1));
  });
});
