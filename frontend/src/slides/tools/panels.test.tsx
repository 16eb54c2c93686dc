// @vitest-environment jsdom
// The editor's tools opened from their buttons in jsdom: they draw, change the deck through the
// editor and raise no error.
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { initI18n } from "../../i18n";
import type { Presentation } from "../../model";
import { deck, el, slide } from "../ops/test_deck";
import { SlidesEditor } from "../frame/SlidesEditor";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;
let host: HTMLElement;
beforeAll(() => initI18n("en"));
afterEach(() => {
  act(() => root?.unmount());
  host?.remove();
  vi.restoreAllMocks();
});

function render(presentation: Presentation) {
  const onChange = vi.fn();
  host = document.createElement("div");
  document.body.appendChild(host);
  root = createRoot(host);
  act(() => root!.render(<SlidesEditor presentation={presentation} onChange={onChange} />));
  return onChange;
}
const q = (id: string) => document.querySelector<HTMLElement>(`[data-testid="${id}"]`);
const click = (id: string) => act(() => q(id)!.click());
const type = (id: string, value: string) =>
  act(() => {
    const input = q(id) as HTMLInputElement;
    const setter = Object.getOwnPropertyDescriptor(Object.getPrototypeOf(input), "value")!.set!;
    setter.call(input, value);
    input.dispatchEvent(new Event("input", { bubbles: true }));
  });

const sample = () =>
  deck(
    { ...slide("a", el("t", 0, 0, 100, 40, { text: "Q1 <b>plan</b>", style: { ...el("x").style, fontSizePt: 9 } })), notes: "q1 notes" },
    { ...slide("b"), hidden: true },
  );

describe("editor tools", () => {
  it("find counts and replaces across slides in one change", () => {
    const errors = vi.spyOn(console, "error");
    const onChange = render(sample());
    click("slides-find-toggle");
    type("slides-find-input", "q1");
    expect(q("slides-find-count")!.textContent).toBe("1 / 2");
    type("slides-replace-input", "$1");
    click("slides-replace-all-btn");
    expect(onChange).toHaveBeenCalledTimes(1);
    const next = onChange.mock.calls[0][0] as Presentation;
    expect(next.slides[0].elements[0].text).toBe("$1 <b>plan</b>");
    expect(errors).not.toHaveBeenCalled();
  });

  it("audit, sorter, outline, animation pane and comments open and close", () => {
    const errors = vi.spyOn(console, "error");
    const onChange = render(sample());
    click("slides-audit-btn");
    expect(document.querySelectorAll('[data-testid="slides-audit-issue"]').length).toBeGreaterThan(0);
    click("slides-audit-fix-all-btn");
    expect(onChange).toHaveBeenCalledTimes(1);
    act(() => void window.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape" })));
    expect(q("slides-audit-modal")).toBeNull();

    click("slides-sorter-toggle");
    expect(q("sorter-slide-0")).not.toBeNull();
    expect(q("slides-unhide-all-btn")!.textContent).toBe("Unhide All (1)");
    click("slides-sorter-toggle");

    click("slides-outline-tab");
    expect(document.querySelectorAll('[data-testid="slides-outline-card"]')).toHaveLength(2);

    click("slides-anim-pane-btn");
    click("slides-anim-auto-btn");
    expect(document.querySelectorAll('[data-testid="slides-anim-pane-item"]')).toHaveLength(1);

    click("slides-comments-toggle");
    type("slides-comment-input", "check <i>this</i>");
    click("slides-comment-add-btn");
    expect(q("slides-comment-card")!.textContent).toContain("check <i>this</i>");
    expect(errors).not.toHaveBeenCalled();
  });

  it("presenting suspends the editor's keys", () => {
    const onChange = render(deck(slide("a", el("t")), slide("b")));
    click("slides-present-btn");
    expect(q("slides-presenter-overlay")).not.toBeNull();
    // Keys go where the focus is, as real keys do: the show takes it.
    const key = (init: KeyboardEventInit) =>
      act(() => void (document.activeElement ?? document.body).dispatchEvent(new KeyboardEvent("keydown", { bubbles: true, cancelable: true, ...init })));
    key({ key: "d", metaKey: true });
    expect(onChange).not.toHaveBeenCalled();
    key({ key: "Escape" });
    expect(q("slides-presenter-overlay")).toBeNull();
  });
});
