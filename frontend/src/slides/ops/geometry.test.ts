import { describe, expect, it } from "vitest";
import type { SlideElement } from "../../model";
import { moveTo, resizeTo, rotationAt, snapToGuides, type Corner } from "./geometry";

const el = (id: string, x: number, y: number, w: number, h: number) =>
  ({ id, xPt: x, yPt: y, widthPt: w, heightPt: h }) as Pick<SlideElement, "id" | "xPt" | "yPt" | "widthPt" | "heightPt">;

describe("snapToGuides", () => {
  it.each([
    // box centre 5 points from the slide's vertical centre line (480) snaps; 8 points does not
    ["centre 5 pt away snaps", { id: "a", x: 425, y: 0, w: 100, h: 50 }, [], { x: 430, guideX: 480 }],
    ["centre 8 pt away stays", { id: "a", x: 422, y: 0, w: 100, h: 50 }, [], { x: 422, guideX: undefined }],
    ["left edge onto another's right edge", { id: "a", x: 303, y: 400, w: 50, h: 40 }, [el("b", 100, 10, 200, 20)], { x: 300, guideX: 300 }],
    // at equal distance the earlier pair wins: the slide centre comes before the other element
    ["first-best pair wins a tie", { id: "a", x: 472, y: 0, w: 10, h: 10 }, [el("b", 484, 300, 20, 20)], { x: 470, guideX: 480 }],
    ["its own id is no candidate", { id: "a", x: 303, y: 400, w: 50, h: 40 }, [el("a", 100, 10, 200, 20)], { x: 303, guideX: undefined }],
  ])("%s", (_n, box, others, want) => {
    const got = snapToGuides(box, others, 960, 540);
    expect(got.x).toBe(want.x);
    expect(got.guideX).toBe(want.guideX);
  });

  it("snaps rows too and clamps the result onto the slide", () => {
    expect(snapToGuides({ id: "a", x: 0, y: 266, w: 10, h: 10 }, [], 960, 540)).toMatchObject({ y: 265, guideY: 270 });
    expect(snapToGuides({ id: "a", x: 900, y: 0, w: 100, h: 10 }, [el("b", 955, 0, 10, 10)], 960, 540).x).toBe(860);
  });
});

describe("moveTo", () => {
  const start = { id: "a", origX: 0, origY: 0, w: 50, h: 20 };
  it.each([
    ["grid rounds 17 to 12", 17, false, [], 12],
    ["no grid keeps 17", 17, true, [], 17],
    ["a guide within reach beats the grid", 17, false, [el("b", 18, 300, 5, 5)], 18],
    ["past the right edge stops at width − w", 5000, false, [], 910],
  ])("%s", (_n, dx, noGrid, others, x) => {
    expect(moveTo(start, dx as number, 0, others as never, 960, 540, !noGrid).x).toBe(x);
  });

  it("a 100-point box dragged past a 960-point slide's edge stops at 860", () => {
    expect(moveTo({ id: "a", origX: 800, origY: 0, w: 100, h: 20 }, 400, 0, [], 960, 540, false).x).toBe(860);
  });
});

describe("resizeTo", () => {
  const box = { origX: 100, origY: 100, origW: 200, origH: 100 };
  it.each<[string, Corner, number, number, object]>([
    ["se grows", "se", 50, 20, { xPt: 100, yPt: 100, widthPt: 250, heightPt: 120 }],
    ["se stops at the slide's right edge", "se", 5000, 0, { widthPt: 860 }],
    ["nw 500 to the right keeps the right edge, 40 wide", "nw", 500, 0, { xPt: 260, widthPt: 40 }],
    // a left handle never moves the opposite edge: the width is cut where x reaches 0
    ["nw 300 to the left stops at x 0, width 300", "nw", -300, 0, { xPt: 0, widthPt: 300 }],
    ["ne shrinks the height to 28 at least", "ne", 0, 500, { yPt: 172, heightPt: 28 }],
    ["sw grows left and down", "sw", -20, 10, { xPt: 80, widthPt: 220, heightPt: 110 }],
  ])("%s", (_n, corner, dx, dy, want) => {
    expect(resizeTo({ corner, ...box }, dx, dy, 960, 540)).toMatchObject(want);
  });
});

describe("rotationAt", () => {
  const rad = (deg: number) => (deg * Math.PI) / 180;
  it.each([
    ["straight up", 0, false, 0],
    ["straight right", 90, false, 90],
    ["20° without Shift", 20, false, 20],
    ["20° with Shift", 20, true, 15],
    ["358° with Shift wraps to 0", 358, true, 0],
  ])("%s", (_n, deg, shift, want) => {
    const x = 100 * Math.sin(rad(deg));
    const y = -100 * Math.cos(rad(deg));
    expect(rotationAt(x, y, 0, 0, shift)).toBe(want);
  });
});
