// @vitest-environment jsdom
// An edit of the open document leaves the tab strip and the status bar as drawn (each holds icons
// that would be drawn again), while what they show of the tab still follows it.
import { act, type ReactElement } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeAll, expect, it, vi } from "vitest";
import { initI18n } from "../i18n";
import { appStore } from "../store";
import { sheet, workbook } from "../calc/testing/build";
import { StatusBar } from "./StatusBar";
import { TitleBar } from "./TitleBar";

const drawn = vi.hoisted(() => ({ count: 0 }));
vi.mock("lucide-react", async (original) => {
  const icons = await original<Record<string, unknown>>();
  const counted = (name: string) => () => {
    drawn.count++;
    return <i data-icon={name} />;
  };
  return new Proxy(icons, { get: (all, name: string) => (typeof all[name] === "object" || typeof all[name] === "function" ? counted(name) : all[name]) });
});

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;
beforeAll(() => initI18n("en"));
afterEach(() => {
  act(() => root?.unmount());
  root = null;
  document.body.innerHTML = "";
  appStore.setState({ tabs: [] });
});

const edit = () => {
  const tab = appStore.getState().tabs[0];
  const payload = { ...(tab.document.payload as ReturnType<typeof workbook>) };
  appStore.getState().updateActiveDocument({ kind: "calc", payload });
};

it.each<[string, () => ReactElement, () => void]>([
  ["the tab strip", () => <TitleBar />, () => appStore.setState({ tabs: appStore.getState().tabs.map((t) => ({ ...t, title: "Renamed" })) })],
  ["the status bar", () => <StatusBar />, () => appStore.getState().saveSnapshot("one")],
])("an edit does not draw %s again; a change it shows does", (_name, ui, shownChange) => {
  appStore.getState().openDocumentTab("Book", { kind: "calc", payload: workbook(sheet("Sheet1", { A1: "1" })) });
  edit();
  root = createRoot(document.body.appendChild(document.createElement("div")));
  act(() => root!.render(ui()));
  const first = drawn.count;
  act(edit);
  act(edit);
  expect(drawn.count).toBe(first);
  act(shownChange);
  expect(drawn.count).toBeGreaterThan(first);
});
