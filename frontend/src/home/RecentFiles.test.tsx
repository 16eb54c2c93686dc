// @vitest-environment jsdom
// Dates on the home hub follow the interface language, whatever the system's locale.
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, describe, expect, it } from "vitest";
import { initI18n } from "../i18n";
import { appStore } from "../store";
import { RecentFiles } from "./RecentFiles";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;
afterEach(() => {
  act(() => root?.unmount());
  document.body.innerHTML = "";
});

describe("recent file dates", () => {
  it.each([
    ["tr", "28.02.2026"],
    ["en", "2/28/2026"],
  ])("in %s", (language, shown) => {
    initI18n(language);
    const entry = { path: "/home/ada/book.csv", name: "book.csv", kind: "calc", format: "csv", openedAt: "2026-02-28T12:00:00Z" } as const;
    appStore.setState({ settings: { ...appStore.getState().settings, recentFiles: [entry] } });
    root = createRoot(document.body.appendChild(document.createElement("div")));
    act(() => root!.render(<RecentFiles />));
    expect(document.querySelector('[data-testid="home-recent-file"] > span:last-child')?.textContent).toBe(shown);
  });
});
