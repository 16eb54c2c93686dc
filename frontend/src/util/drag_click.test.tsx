// @vitest-environment jsdom
import { act } from "react";
import { createRoot } from "react-dom/client";
import { describe, expect, it } from "vitest";
import { deepSeaTheme } from "../model";
import { SlideCanvas } from "../slides/canvas/SlideCanvas";
import { el, slide } from "../slides/ops/test_deck";
import { dragClick } from "./drag_click";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

describe("drag or click", () => {
  it.each([
    ["a click in place", [10, 10], true, false],
    ["a click within the slop", [13, 12], true, false],
    ["a press carried away", [40, 10], true, true],
    ["a click with no press before it", [40, 10], false, false],
  ] as const)("%s", (_, [x, y], pressed, drag) => {
    const gesture = dragClick();
    if (pressed) gesture.press({ clientX: 10, clientY: 10 });
    expect(gesture.endsDrag({ clientX: x, clientY: y })).toBe(drag);
    // The press is spent: the next click is judged on its own.
    expect(gesture.endsDrag({ clientX: 90, clientY: 90 })).toBe(false);
  });

  it("no text is selected from the press of a drag until the button comes up", () => {
    const gesture = dragClick();
    const selectStart = () => document.dispatchEvent(new Event("selectstart", { cancelable: true }));
    gesture.holdSelection();
    expect(selectStart()).toBe(false);
    document.dispatchEvent(new MouseEvent("pointerup"));
    expect(selectStart()).toBe(true);
  });
});

describe("dragging on the slide", () => {
  function stage() {
    const picked: (string | null)[] = [];
    const host = document.createElement("div");
    document.body.appendChild(host);
    const root = createRoot(host);
    const deckSlide = slide("s", el("box", 100, 100, 200, 100));
    act(() =>
      root.render(
        <SlideCanvas slide={deckSlide} theme={deepSeaTheme()} widthPt={960} heightPt={540} scale={1} interactive selectedId="box" onSelect={(id) => picked.push(id)} onUpdateElement={() => {}} />,
      ),
    );
    const canvas = host.querySelector<HTMLElement>('[data-testid="slides-active-canvas"]')!;
    const box = host.querySelector<HTMLElement>('[data-testid="slide-el-box"]')!;
    const fire = (target: HTMLElement, type: string, x: number, y: number) =>
      act(() => {
        target.dispatchEvent(new MouseEvent(type, { bubbles: true, cancelable: true, button: 0, clientX: x, clientY: y }));
      });
    const done = () => {
      act(() => root.unmount());
      host.remove();
    };
    return { picked, canvas, box, fire, done };
  }

  it("the click that ends moving an element leaves it selected", () => {
    const { picked, canvas, box, fire, done } = stage();
    fire(box, "pointerdown", 150, 150);
    fire(box, "pointermove", 400, 300);
    fire(canvas, "pointerup", 400, 300);
    // The browser's click after the drag lands on the slide under both ends of it.
    fire(canvas, "click", 400, 300);
    expect(picked).toEqual(["box"]);
    done();
  });

  it("a click on the empty slide still clears the selection", () => {
    const { picked, canvas, fire, done } = stage();
    fire(canvas, "pointerdown", 600, 400);
    fire(canvas, "pointerup", 600, 400);
    fire(canvas, "click", 600, 400);
    expect(picked).toEqual([null]);
    done();
  });
});
