import { describe, expect, it } from "vitest";
import { svgGradient } from "./ShapeSvg";

describe("svgGradient", () => {
  it.each([
    ["left to right with stops", "linear-gradient(90deg, #ff0000 0%, #0000ff 100%)", { x1: 0, y1: 0.5, x2: 1, y2: 0.5 }, ["0%", "100%"]],
    ["top to bottom without stops", "linear-gradient(180deg, #000, #fff)", { x1: 0.5, y1: 0, x2: 0.5, y2: 1 }, ["0%", "100%"]],
    ["three colours spread evenly", "linear-gradient(0deg, #111111, #222222, #333333)", { x1: 0.5, y1: 1, x2: 0.5, y2: 0 }, ["0%", "50%", "100%"]],
  ])("%s", (_name, paint, ends, offsets) => {
    const g = svgGradient(paint)!;
    for (const [k, v] of Object.entries(ends)) expect(g[k as keyof typeof ends]).toBeCloseTo(v);
    expect(g.stops.map((s) => s.offset)).toEqual(offsets);
  });

  it("leaves colours and pictures to be painted as they are", () => {
    expect(svgGradient("#123456")).toBeNull();
    expect(svgGradient("url(data:image/png;base64,AA==)")).toBeNull();
  });
});
