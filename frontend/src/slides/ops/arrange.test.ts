import { describe, expect, it } from "vitest";
import {
  alignSelection,
  applyElementToAllSlides,
  buildSteps,
  changeElementAnim,
  distribute,
  groupSelection,
  matchSize,
  moveAnimationStep,
  nudge,
  reorderLayer,
  resetElementStyle,
  shiftZ,
  toggleDashed,
  toggleFlip,
  toggleLock,
  ungroupSelection,
} from "./arrange";
import { deck, el, input, NOW, slide } from "./test_deck";
import type { ElementAnim } from "./types";
import type { SlideElement } from "../../model";

const xs = (r: { deck?: { slides: { elements: { xPt: number }[] }[] } } | null) => r!.deck!.slides[0].elements.map((e) => e.xPt);

describe("stacking", () => {
  it.each([
    ["⌘] adds 2", 2 as const, 5, 7],
    ["⌘[ subtracts 2", -2 as const, 5, 3],
    ["⌘[ from 1 stops at 0", -2 as const, 1, 0],
    ["⌘[ from 0 stays 0", -2 as const, 0, 0],
    ["⌘] saturates at the 32-bit limit", 2 as const, 2147483646, 2147483647],
  ])("%s", (_n, delta, z, want) => {
    const d = deck(slide("s", el("a", 0, 0, 10, 10, { zIndex: z })));
    expect(shiftZ(delta)(input(d, { selectedId: "a" }))!.deck!.slides[0].elements[0].zIndex).toBe(want);
  });

  it("moving a layer up swaps it with the one above and renumbers n … 1", () => {
    const d = deck(slide("s", el("a", 0, 0, 1, 1, { zIndex: 0 }), el("b", 0, 0, 1, 1, { zIndex: 9 }), el("c", 0, 0, 1, 1, { zIndex: 4 })));
    const els = reorderLayer("a", "up")(input(d))!.deck!.slides[0].elements;
    expect(els.map((e) => [e.id, e.zIndex])).toEqual([
      ["a", 2],
      ["b", 3],
      ["c", 1],
    ]);
    expect(reorderLayer("b", "up")(input(d))).toBeNull();
    expect(reorderLayer("a", "down")(input(d))).toBeNull();
  });
});

describe("nudge, align, same size, distribute", () => {
  it("a nudge 4 to the left from x 2 stops at 0; locked targets stay", () => {
    const d = deck(slide("s", el("a", 2, 10), el("b", 50, 10)));
    expect(xs(nudge(-4, 0)(input(d, { selectedIds: new Set(["a", "b"]), lockedIds: new Set(["b"]) })))).toEqual([0, 50]);
    expect(xs(nudge(16, 0)(input(d, { selectedId: "b" })))).toEqual([2, 66]);
  });

  it.each([
    ["left", [10, 10]],
    ["centerH", [55, 80]],
  ] as const)("align %s", (mode, want) => {
    const d = deck(slide("s", el("a", 10, 0, 100, 10), el("b", 150, 0, 50, 10)));
    expect(xs(alignSelection(mode)(input(d, { selectedIds: new Set(["a", "b"]) })))).toEqual(want);
  });

  it("aligning needs two unlocked targets", () => {
    const d = deck(slide("s", el("a", 10), el("b", 150)));
    expect(alignSelection("left")(input(d, { selectedIds: new Set(["a", "b"]), lockedIds: new Set(["b"]) }))).toBeNull();
  });

  it("same width takes the first selected in slide order; the notice shows even without change", () => {
    const d = deck(slide("s", el("a", 0, 0, 70), el("b", 0, 0, 30), el("c", 0, 0, 10)));
    const r = matchSize("width")(input(d, { selectedIds: new Set(["c", "a"]) }));
    expect(r.deck!.slides[0].elements.map((e) => e.widthPt)).toEqual([70, 30, 70]);
    expect(matchSize("height")(input(d, { selectedIds: new Set(["a"]) }))).toEqual({ notice: { tone: "success", key: "slides.sameHeightDone" } });
  });

  it("distributes 0/100, 150/50, 400/100 to 0, 225, 400", () => {
    const d = deck(slide("s", el("c", 400, 0, 100), el("a", 0, 0, 100), el("b", 150, 0, 50)));
    expect(xs(distribute("horizontal")(input(d)))).toEqual([400, 0, 225]);
    expect(distribute("vertical")(input(deck(slide("s", el("a"), el("b")))))).toBeNull();
  });
});

describe("groups, locks, flags", () => {
  const d = deck(slide("s", el("a"), el("b"), el("c")));
  it("groups the selected ids present on the slide and ungroups them everywhere", () => {
    const r = groupSelection(input(d, { selectedIds: new Set(["a", "b", "gone"]) }))!;
    expect([...r.state!.groupOf!]).toEqual([
      ["a", `grp-${NOW}`],
      ["b", `grp-${NOW}`],
    ]);
    expect(r.notice).toMatchObject({ key: "slides.groupedToast", values: { count: 2 } });
    const un = ungroupSelection(input(d, { selectedIds: new Set(["a"]), groupOf: r.state!.groupOf! }))!;
    expect(un.state!.groupOf!.size).toBe(0);
    expect(groupSelection(input(d, { selectedIds: new Set(["a"]) }))).toBeNull();
  });

  it("lock toggles with its notices", () => {
    const on = toggleLock("a")(input(d))!;
    expect(on.state!.lockedIds!.has("a")).toBe(true);
    expect(on.notice!.key).toBe("slides.elLockedToast");
    expect(toggleLock("a")(input(d, { lockedIds: on.state!.lockedIds! }))!.notice!.key).toBe("slides.elUnlockedToast");
  });

  it("dashed on an element without stroke writes dashes in the theme's primary and width 2; again, a solid outline", () => {
    const r = toggleDashed(input(d, { selectedId: "a" }))!;
    expect(r.deck!.slides[0].elements[0].style).toMatchObject({ stroke: "#38bdf8", strokeWidthPt: 2, strokeDash: "dash" });
    const off = toggleDashed(input(r.deck!, { selectedId: "a" }))!;
    expect(off.deck!.slides[0].elements[0].style).toMatchObject({ stroke: "#38bdf8", strokeWidthPt: 2 });
    expect(off.deck!.slides[0].elements[0].style.strokeDash).toBeUndefined();
  });

  it.each([
    ["an arrow left to right", { kind: "shape", shape: "arrowRight" }, "flipH", { flipH: true }, 0],
    ["a picture top to bottom", { kind: "image" }, "flipV", { flipV: true }, 0],
    ["a flipped arrow back", { kind: "shape", shape: "arrowRight", style: { ...el("x").style, flipH: true } }, "flipH", {}, 0],
    ["a line falling 30° left to right: rising", { kind: "shape", shape: "line", rotationDeg: 30 }, "flipH", {}, 150],
    ["a line falling 30° top to bottom: rising", { kind: "shape", shape: "line", rotationDeg: 30 }, "flipV", {}, 330],
  ] as const)("flips %s in the deck", (_n, over, axis, flips, turn) => {
    const one = deck(slide("s", el("a", 0, 0, 10, 10, over as Partial<SlideElement>)));
    const e = toggleFlip(axis)(input(one, { selectedId: "a" }))!.deck!.slides[0].elements[0];
    expect({ flipH: e.style.flipH, flipV: e.style.flipV }).toEqual({ flipH: undefined, flipV: undefined, ...flips });
    expect(e.rotationDeg).toBe(turn);
  });

  it("reset style clears rotation, stroke and flags, keeps text settings", () => {
    const shape = deck(
      slide("s", el("a", 0, 0, 10, 10, { kind: "shape", rotationDeg: 30, style: { ...el("x").style, stroke: "#000000", strokeWidthPt: 3, bold: true, opacity: 0.3, strokeDash: "dash", flipH: true, flipV: true } })),
    );
    const r = resetElementStyle(input(shape, { selectedId: "a", shadowIds: new Set(["a"]) }))!;
    const e = r.deck!.slides[0].elements[0];
    expect(e.rotationDeg).toBe(0);
    expect(e.style).toMatchObject({ opacity: 1, fill: "#122640", stroke: null, strokeWidthPt: 0, cornerRadiusPt: 0, bold: true });
    expect([e.style.strokeDash, e.style.flipH, e.style.flipV]).toEqual([undefined, undefined, undefined]);
    expect(r.state!.shadowIds!.has("a")).toBe(false);
  });

  it("copies the selection onto every other slide above their highest element", () => {
    const two = deck(slide("s1", el("a", 5, 6)), slide("s2", el("b", 0, 0, 1, 1, { zIndex: 7 })), slide("s3"));
    const r = applyElementToAllSlides(input(two, { selectedId: "a" }))!;
    expect(r.deck!.slides[1].elements[1]).toMatchObject({ id: `el-all-${NOW}-1`, xPt: 5, yPt: 6, zIndex: 8 });
    expect(r.deck!.slides[2].elements[0]).toMatchObject({ id: `el-all-${NOW}-2`, zIndex: 2 });
    expect(r.notice!.values).toEqual({ count: 2 });
  });
});

describe("entrance animations", () => {
  const d = deck(slide("s", el("a", 0, 0, 1, 1, { zIndex: 3 }), el("b", 0, 0, 1, 1, { zIndex: 1 }), el("c", 0, 0, 1, 1, { zIndex: 2 })));
  const anims = new Map<string, ElementAnim>([
    ["a", { effect: "fade", order: 1 }],
    ["b", { effect: "zoom", order: 3 }],
  ]);

  it("a new entry takes the slide's highest order + 1; none removes it", () => {
    const r = changeElementAnim({ effect: "fade", order: 1 })(input(d, { selectedId: "c", elementAnims: anims }))!;
    expect(r.state!.elementAnims!.get("c")).toEqual({ effect: "fade", order: 4 });
    const gone = changeElementAnim(null)(input(d, { selectedId: "a", elementAnims: anims }))!;
    expect(gone.state!.elementAnims!.has("a")).toBe(false);
  });

  it.each([
    ["orders 2, 2.4 and 5", [2, 2.4, 5], [2, 5]],
    ["order 0 is no step", [0, 1], [1]],
  ])("buildSteps: %s", (_n, orders, want) => {
    const els = orders.map((_, i) => el(`e${i}`));
    const map = new Map(orders.map((o, i): [string, ElementAnim] => [`e${i}`, { effect: "fade", order: o }]));
    expect(buildSteps(els, map)).toEqual(want);
  });

  it("moveAnimationStep renumbers the animated elements in the new order", () => {
    const both = new Map(anims).set("c", { effect: "fade", order: 1 });
    // order 1: c (z 2) before a (z 3); then b (3)
    const next = moveAnimationStep(d.slides[0].elements, both, "b", "up");
    expect([...next].map(([id, a]) => [id, a.order])).toEqual([
      ["a", 3],
      ["b", 2],
      ["c", 1],
    ]);
    expect(moveAnimationStep(d.slides[0].elements, both, "c", "up")).toBe(both);
  });
});
