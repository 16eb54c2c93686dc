import { describe, expect, it } from "vitest";
import type { ShapeKind, SlideElement } from "../../model";
import { presetOutline } from "./shape_presets";

function shape(kind: ShapeKind, preset: string, odpType = ""): SlideElement {
  return {
    id: "s", kind: "shape", xPt: 0, yPt: 0, widthPt: 40, heightPt: 20, rotationDeg: 0, zIndex: 0, text: null, shape: kind,
    imageDataUrl: null, table: null, chart: null, style: {} as SlideElement["style"],
    geometry: { preset, adjust: "", odpType, odpModifiers: "" },
  };
}

describe("presetOutline", () => {
  it.each([
    ["a right triangle from a pptx", shape("triangle", "rtTriangle"), [[0, 0], [1, 1], [0, 1]]],
    ["a right triangle from an odp", shape("triangle", "", "right-triangle"), [[0, 0], [1, 1], [0, 1]]],
    ["LibreOffice's name for a chevron", shape("arrowRight", "", "ooxml-chevron"), [[0, 0], [0.75, 0], [1, 0.5], [0.75, 1], [0, 1], [0.25, 0.5]]],
    ["made a diamond in the editor", shape("diamond", "rtTriangle"), null],
    ["a preset with no outline of its own", shape("rect", "flowChartDecision"), null],
    ["a heart, drawn as its kind", shape("ellipse", "heart"), null],
  ])("%s", (_name, e, want) => {
    expect(presetOutline(e)).toEqual(want);
  });

  it("draws a five-pointed star with ten corners inside its box", () => {
    const star = presetOutline(shape("star", "star5"))!;
    expect(star).toHaveLength(10);
    expect(star[0]).toEqual([0.5, 0]);
    for (const [x, y] of star) expect(x >= 0 && x <= 1 && y >= 0 && y <= 1).toBe(true);
  });

  it("is nothing for an element without a file's geometry", () => {
    expect(presetOutline({ ...shape("triangle", "rtTriangle"), geometry: undefined })).toBeNull();
  });
});
