// @vitest-environment jsdom
// The show drawn in jsdom: opening position, build badge, keys, and decks it must survive.
import { act, type ReactNode } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { initI18n } from "../../i18n";
import type { Presentation } from "../../model";
import { deck, el, slide } from "../ops/test_deck";
import type { ElementAnim } from "../ops/types";
import { Modal } from "../../frame/Modal";
import { PresenterView } from "./PresenterView";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;
let host: HTMLElement;
beforeAll(() => initI18n("en"));
afterEach(() => {
  act(() => root?.unmount());
  host?.remove();
  vi.useRealTimers();
});

function show(d: Presentation, initialIndex = 0, anims: ReadonlyMap<string, ElementAnim> = new Map(), over?: ReactNode) {
  const onExit = vi.fn();
  host = document.createElement("div");
  document.body.appendChild(host);
  root = createRoot(host);
  act(() =>
    root!.render(
      <>
        <PresenterView presentation={d} initialIndex={initialIndex} elementAnims={anims} onExit={onExit} />
        {over}
      </>,
    ),
  );
  return onExit;
}
const text = (id: string) => host.querySelector(`[data-testid="${id}"]`)?.textContent ?? null;
// A real key: sent to whatever has the focus, bubbling.
const key = (k: string) => act(() => void (document.activeElement ?? document.body).dispatchEvent(new KeyboardEvent("keydown", { key: k, bubbles: true, cancelable: true })));

describe("PresenterView", () => {
  it("counts visible slides and reveals builds 1, 1, 3 in two steps", () => {
    const a = slide("a", el("x", 0, 0, 10, 10, { text: "one" }), el("y", 0, 0, 10, 10), el("z", 0, 0, 10, 10));
    const anims = new Map<string, ElementAnim>([
      ["x", { effect: "fade", order: 1 }],
      ["y", { effect: "zoom", order: 1 }],
      ["z", { effect: "flyUp", order: 3 }],
    ]);
    show(deck(a, { ...slide("h"), hidden: true }, slide("b")), 0, anims);
    expect(text("presenter-slide-badge")).toBe("Slide 1 / 2");
    expect(text("presenter-build-badge")).toBe("▶ 0/2");
    key("ArrowRight");
    expect(text("presenter-build-badge")).toBe("▶ 1/2");
    key("ArrowRight");
    key("ArrowRight");
    expect(text("presenter-slide-badge")).toBe("Slide 2 / 2");
    expect(host.querySelector('[data-testid="presenter-next-preview"]')).toBeNull();
  });

  it("shows notes as text, lists links and exits on Escape", () => {
    const s = { ...slide("a", el("x", 0, 0, 10, 10, { text: "see https://ex.example/a." })), notes: "<b>bold</b> https://ex.example/a" };
    const onExit = show(deck(s, slide("b")));
    expect(text("presenter-notes-text")).toBe("<b>bold</b> https://ex.example/a");
    expect(host.querySelectorAll('[data-testid="presenter-slide-links"] a')).toHaveLength(1);
    key("g");
    expect(host.querySelector('[data-testid="presenter-grid-overlay"]')).not.toBeNull();
    key("Escape");
    expect(onExit).not.toHaveBeenCalled();
    key("Escape");
    expect(onExit).toHaveBeenCalledTimes(1);
  });

  it("counts the clock per slide", () => {
    vi.useFakeTimers();
    show(deck(slide("a"), slide("b")));
    act(() => void vi.advanceTimersByTime(75_000));
    expect(text("presenter-timer-reset")).toBe("01:15");
    expect(text("presenter-timings-btn")).toBe("01:15");
  });

  it.each([
    ["no slides: an empty stage", deck()],
    ["every slide hidden: the first slide, 0 visible", deck({ ...slide("a"), hidden: true })],
  ])("%s", (_, d) => {
    const errors = vi.spyOn(console, "error");
    show(d, 4);
    expect(text("presenter-slide-badge")).toBe("Slide 1 / 0");
    key("ArrowRight");
    key("9");
    expect(errors).not.toHaveBeenCalled();
  });

  it("takes the keys from the editor behind it", () => {
    const editor = document.body.appendChild(document.createElement("textarea"));
    const typed = vi.fn();
    editor.addEventListener("keydown", typed);
    editor.focus();
    show(deck(slide("a"), slide("b")));
    expect(document.activeElement?.getAttribute("data-testid")).toBe("slides-presenter-overlay");
    // A key still aimed at the editor reaches nothing and brings the focus back to the show.
    act(() => void editor.dispatchEvent(new KeyboardEvent("keydown", { key: "b", bubbles: true, cancelable: true })));
    expect(typed).not.toHaveBeenCalled();
    expect(document.activeElement?.getAttribute("data-testid")).toBe("slides-presenter-overlay");
    key("b");
    expect(host.querySelector('[data-testid="presenter-screen"]')?.getAttribute("data-screen")).toBe("black");
    key("ArrowRight");
    expect(text("presenter-slide-badge")).toBe("Slide 2 / 2");
    editor.remove();
  });

  it("leaves the keys to a dialog opened over it", () => {
    const dismissed = vi.fn();
    const onExit = show(
      deck(slide("a"), slide("b")),
      0,
      new Map(),
      <Modal label="q" maxWidth={300} testId="q" header="q" onDismiss={dismissed}>
        <button type="button">OK</button>
      </Modal>,
    );
    expect(document.activeElement?.closest('[data-testid="q"]')).not.toBeNull();
    for (const k of ["ArrowRight", "b", "g", "3"]) key(k);
    // A key aimed at the show itself while the dialog is open.
    const stage = host.querySelector<HTMLElement>('[data-testid="slides-presenter-overlay"]')!;
    act(() => void stage.dispatchEvent(new KeyboardEvent("keydown", { key: "End", bubbles: true, cancelable: true })));
    expect(text("presenter-slide-badge")).toBe("Slide 1 / 2");
    expect(host.querySelector('[data-testid="presenter-screen"]')).toBeNull();
    expect(host.querySelector('[data-testid="presenter-grid-overlay"]')).toBeNull();
    key("Escape");
    expect(dismissed).toHaveBeenCalledTimes(1);
    expect(onExit).not.toHaveBeenCalled();
  });
});
