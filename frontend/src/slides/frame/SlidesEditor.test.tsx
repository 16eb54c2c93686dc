// @vitest-environment jsdom
// The editor drawn in jsdom: decks that are empty or odd render without a NaN and without errors.
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { initI18n } from "../../i18n";
import type { Presentation } from "../../model";
import { deck, el, slide } from "../ops/test_deck";
import { SlidesEditor } from "./SlidesEditor";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;
let host: HTMLElement;

beforeAll(() => {
  initI18n("en");
});

afterEach(() => {
  act(() => root?.unmount());
  host?.remove();
  vi.restoreAllMocks();
});

function render(presentation: Presentation, onChange = vi.fn()) {
  host = document.createElement("div");
  document.body.appendChild(host);
  root = createRoot(host);
  act(() => root!.render(<SlidesEditor presentation={presentation} onChange={onChange} />));
  return onChange;
}

const attributesWith = (text: string) =>
  Array.from(host.querySelectorAll("*")).flatMap((node) =>
    Array.from(node.attributes)
      .filter((a) => a.value.includes(text))
      .map((a) => `${node.tagName}.${a.name}=${a.value.slice(0, 40)}`),
  );

describe("SlidesEditor", () => {
  it("a deck without slides offers a new slide", () => {
    const errors = vi.spyOn(console, "error");
    const onChange = render(deck());
    expect(host.querySelector('[data-testid="slides-empty-stage"]')).not.toBeNull();
    act(() => (host.querySelector('[data-testid="slides-empty-new-slide"]') as HTMLElement).click());
    expect(onChange).toHaveBeenCalledTimes(1);
    expect((onChange.mock.calls[0][0] as Presentation).slides).toHaveLength(1);
    expect(errors).not.toHaveBeenCalled();
  });

  it("odd decks draw without a NaN anywhere", () => {
    const errors = vi.spyOn(console, "error");
    const many = Array.from({ length: 10_000 }, (_, i) => i);
    const odd: Presentation = {
      ...deck(
        { ...slide("same", el("x", 1e9, -1e9, 0, -5), el("x", 10, 10, -20, 0, { kind: "shape", shape: "star" })), background: "url(javascript:alert(1))" },
        slide("same", el("c", 0, 0, 300, 200, { kind: "chart", chart: { kind: "bar", title: "Çok", labels: [], values: many } })),
        slide("p", el("p", 0, 0, 300, 200, { kind: "chart", chart: { kind: "pie", title: "", labels: ["a"], values: [1e308, 1e308] } })),
      ),
      theme: { ...deck().theme, primary: "not-a-colour", background: "teal; x: y" },
      widthPt: 0,
      heightPt: -10,
    };
    render(odd);
    expect(attributesWith("NaN")).toEqual([]);
    expect(attributesWith("javascript:")).toEqual([]);
    for (const i of [1, 2]) {
      act(() => (host.querySelector(`[data-testid="slides-thumb-${i}"]`) as HTMLElement).click());
      expect(attributesWith("NaN")).toEqual([]);
    }
    expect(errors).not.toHaveBeenCalled();
  });
});
