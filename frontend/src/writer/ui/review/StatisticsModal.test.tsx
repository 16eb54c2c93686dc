// @vitest-environment jsdom
// Counts are grouped the interface language's way, whatever the system's locale.
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, describe, expect, it } from "vitest";
import { initI18n } from "../../../i18n";
import { StatisticsModal } from "./StatisticsModal";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;
afterEach(() => {
  act(() => root?.unmount());
  document.body.innerHTML = "";
});

describe("statistics counts", () => {
  it.each([
    ["tr", "12.345", "1.234"],
    ["en", "12,345", "1,234"],
  ])("in %s", (language, words, comments) => {
    initI18n(language);
    const host = document.body.appendChild(document.createElement("div"));
    root = createRoot(host);
    act(() => root!.render(<StatisticsModal blocks={[]} stats={{ words: 12_345, chars: 0, readMins: 0, paragraphs: 0, sentences: 0, pages: 0 }} commentsCount={1234} onClose={() => {}} />));
    const text = (key: string) => document.querySelector(`[data-testid="writer-stats-${key}"]`)?.textContent;
    expect([text("statsWords"), text("comments")]).toEqual([words, comments]);
  });
});
