import { describe, expect, it } from "vitest";
import { deck, el, input, slide } from "../ops/test_deck";
import type { ElementAnim, OpResult } from "../ops/types";
import { animateAll, animItemLabel, animPaneItems, changeEffect, clearSlideAnims, moveAnim } from "./anim_ops";

const map = (...entries: [string, ElementAnim["effect"], number][]) => new Map(entries.map(([id, effect, order]) => [id, { effect, order }]));
const orders = (r: OpResult | null) => Object.fromEntries([...r!.state!.elementAnims!].map(([id, a]) => [id, a.order]));

describe("animation pane", () => {
  const s = slide("s", el("a", 0, 0, 1, 1, { zIndex: 2 }), el("b", 0, 0, 1, 1, { zIndex: 1 }), el("c", 0, 0, 1, 1, { zIndex: 3 }), el("none", 0, 0, 1, 1));
  const anims = map(["a", "fade", 2], ["b", "zoom", 1], ["c", "flyUp", 2], ["none", "none", 1]);

  it("lists in build order, equal orders by stacking; moving the last up gives 1, 2, 3", () => {
    expect(animPaneItems(s.elements, anims).map((e) => e.id)).toEqual(["b", "a", "c"]);
    const moved = moveAnim("c", "up")(input(deck(s), { elementAnims: anims }));
    expect(orders(moved)).toMatchObject({ b: 1, c: 2, a: 3 });
  });

  it("animate all orders the slide top to bottom, then left to right", () => {
    const d = deck(slide("s", el("p", 300, 100), el("q", 50, 100), el("r", 0, 20)));
    const r = animateAll(input(d))!;
    expect(orders(r)).toEqual({ p: 3, q: 2, r: 1 });
    expect(r.notice).toMatchObject({ key: "slides.animAutoDone", values: { count: 3 } });
    expect(animateAll(input(deck(slide("empty"))))).toBeNull();
  });

  it("changing the effect keeps the order; a new entry starts at 1", () => {
    const r = changeEffect("a", "zoom")(input(deck(s), { elementAnims: map(["a", "fade", 4]) }));
    expect(r.state!.elementAnims!.get("a")).toEqual({ effect: "zoom", order: 4 });
    expect(changeEffect("x", "fade")(input(deck(s))).state!.elementAnims!.get("x")).toEqual({ effect: "fade", order: 1 });
  });

  it("clear slide leaves other slides' entries", () => {
    const d = deck(slide("one", el("a")), slide("two", el("b")));
    const r = clearSlideAnims(input(d, { elementAnims: map(["a", "fade", 1], ["b", "fade", 1]) }))!;
    expect([...r.state!.elementAnims!.keys()]).toEqual(["b"]);
  });

  it.each([
    ["a 44-character sentence by its first 26", el("t", 0, 0, 1, 1, { text: "This sentence is exactly forty-four chars ok" }), "This sentence is exactly f"],
    ["two lines by the first", el("t", 0, 0, 1, 1, { text: " Line one\nLine two" }), "Line one"],
    ["a shape without text by its kind", el("t", 0, 0, 1, 1, { kind: "shape", shape: "star" }), "star"],
    ["a table by the table label", el("t", 0, 0, 1, 1, { kind: "table" }), "slides.addTable"],
  ])("labels %s", (_, e, label) => expect(animItemLabel(e, (k) => k)).toBe(label));
});
