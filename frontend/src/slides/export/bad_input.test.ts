// Decks at the edges of what a file can hold: exports finish and stay well-formed.
import { describe, expect, it } from "vitest";
import { deck, el, slide } from "../ops/test_deck";
import { speakerHandout } from "./handout";
import { buildHtmlDeck } from "./html_deck";
import { slidesToMarkdownOutline } from "./outline";
import { pngBars, pngSize } from "./slide_png";
import { shapeProblems } from "../../templates/shape";

const many = Array.from({ length: 10_000 }, (_, i) => (i % 7) - 3);
const big = {
  ...deck({ ...slide("s", el("c", 0, 0, 20_000, 400, { kind: "chart", chart: { kind: "bar", title: "", labels: [], values: many } }), el("t", 0, 0, 10, 10, { text: "مرحبا 😀 <script>" })), notes: "n\n".repeat(500_000) }),
  widthPt: 20_000,
  heightPt: 20_000,
};

describe("bad input", () => {
  it("a 20,000-point slide, 10,000 chart values and 1 MB of notes export whole", () => {
    const html = buildHtmlDeck(big);
    expect(html.match(/<rect /g)).toHaveLength(10_000);
    expect(html).not.toMatch(/NaN|Infinity/);
    expect(html).toContain("مرحبا 😀 &lt;script&gt;");
    const md = slidesToMarkdownOutline(big);
    expect(md.split("\n> ").length).toBeGreaterThan(499_000);
    expect(shapeProblems({ kind: "writer", payload: speakerHandout(big) })).toEqual([]);
    expect(pngBars(big.slides[0].elements[0]).every((b) => Number.isFinite(b.left) && b.height >= 4)).toBe(true);
    expect(pngSize(big)).toEqual({ width: 40_000, height: 40_000 });
  });
});
