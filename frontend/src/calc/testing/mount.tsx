// A calc view mounted in jsdom over a tab of the app's store, with the tab's own controller: the
// view is drawn again whenever the tab's workbook changes, as in the editor.
import { act, type ReactElement } from "react";
import { createRoot, type Root } from "react-dom/client";
import type { Workbook } from "../../model";
import { appStore, useAppStore } from "../../store";
import { createController, type Controller } from "../state/controller";
import { createViewStore, type ViewState } from "../state/view_store";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let mounted: { root: Root; host: HTMLElement } | null = null;

/** The workbook the tab `tabId` holds now. */
export const tabWorkbook = (tabId: string) => appStore.getState().tabs.find((t) => t.id === tabId)!.document.payload as Workbook;

function Live({ ctl, draw }: { ctl: Controller; draw: (ctl: Controller, workbook: Workbook) => ReactElement }) {
  const w = useAppStore((s) => s.tabs.find((t) => t.id === ctl.tabId)!.document.payload as Workbook);
  return draw(ctl, w);
}

/** Opens `payload` in a new tab and draws `draw` of its controller and workbook. */
export function mountCalc(payload: Workbook, draw: (ctl: Controller, workbook: Workbook) => ReactElement, view: Partial<ViewState> = {}): Controller {
  appStore.getState().openDocumentTab("Book", { kind: "calc", payload });
  const tabId = appStore.getState().activeTabId;
  const ctl = createController(tabId, createViewStore(view), () => tabWorkbook(tabId), (w) => appStore.getState().updateTabDocument(tabId, { kind: "calc", payload: w }));
  const host = document.createElement("div");
  document.body.appendChild(host);
  mounted = { root: createRoot(host), host };
  act(() => mounted!.root.render(<Live ctl={ctl} draw={draw} />));
  return ctl;
}

/** Takes the view mounted last away. */
export function unmountCalc(): void {
  if (mounted === null) return;
  const { root, host } = mounted;
  mounted = null;
  act(() => root.unmount());
  host.remove();
}
