import { describe, expect, it } from "vitest";
import type { Presentation } from "../../model";
import { deck, el, slide } from "../ops/test_deck";
import { drawSlidePng, pngBars, pngSize, slidePngName } from "./slide_png";

/** A 2D context that records every call and property set, in order. */
function recorder() {
  const calls: [string, ...unknown[]][] = [];
  const ctx = new Proxy({} as Record<string, unknown>, {
    get: (_, name: string) => (name in store ? store[name] : (...args: unknown[]) => (calls.push([name, ...args]), name === "createLinearGradient" ? { addColorStop: (...a: unknown[]) => calls.push(["stop", ...a]) } : undefined)),
    set: (_, name: string, value) => (calls.push([`${name}=`, value]), (store[name] = value), true),
  });
  const store: Record<string, unknown> = {};
  return { ctx: ctx as unknown as CanvasRenderingContext2D, calls };
}

const titled = (title: string): Presentation => ({ ...deck(slide("a"), slide("b")), metadata: { ...deck().metadata, title } });

describe("slide PNG", () => {
  it.each([
    ["Q1 review: final", 1, "Q1-review:-final-slide-2.png"],
    ["", 0, "slide-slide-1.png"],
    ["a/b\\c\u0007d", 0, "a-b-c-d-slide-1.png"],
  ])("name of %j", (title, index, name) => expect(slidePngName(titled(title), index)).toBe(name));

  it.each([
    [960, 540, 1920, 1080],
    [800, 600, 1600, 1200],
    [100.4, 50.2, 201, 100],
  ])("%s × %s points give %s × %s pixels", (w, h, pw, ph) => expect(pngSize({ ...deck(), widthPt: w, heightPt: h })).toEqual({ width: pw, height: ph }));

  it("a chart's negative value draws a 4-unit bar", () => {
    const bars = pngBars(el("c", 0, 0, 400, 300, { kind: "chart", chart: { kind: "line", title: "", labels: [], values: [-5, 10] } }));
    expect(bars.map((b) => b.height)).toEqual([4, 236]);
  });

  it("callouts draw as rectangles, justified text from the left, a picture background covers the slide", async () => {
    const { ctx, calls } = recorder();
    const s = {
      ...slide(
        "a",
        el("k", 10, 20, 100, 50, { kind: "shape", shape: "callout", text: "x", style: { ...el("x").style, fill: "#ff0000", align: "justify", fontSizePt: 0 } }),
      ),
      background: "url(data:image/png;base64,AAAA)",
    };
    const picture = { width: 100, height: 100 } as unknown as CanvasImageSource;
    await drawSlidePng(ctx, deck(s), s, 0, async () => picture);
    expect(calls).toContainEqual(["drawImage", picture, 0, -210, 960, 960]);
    expect(calls).toContainEqual(["rect", 10, 20, 100, 50]);
    expect(calls).toContainEqual(["textAlign=", "left"]);
    // A shape's line in the middle of its box, as the editor draws it: (50 - 8 - 8 - 26.4) / 2 down.
    expect(calls).toContainEqual(["fillText", "x", 20, 51.8, 80]);
  });

  it("a dashed outline strokes its file's dashes, and the next outline is solid", async () => {
    const { ctx, calls } = recorder();
    const dashed = el("d", 0, 0, 100, 50, { kind: "shape", shape: "ellipse", style: { ...el("x").style, stroke: "#ff0000", strokeWidthPt: 2, strokeDash: "lgDashDot" } });
    const solid = el("s", 0, 100, 100, 50, { kind: "shape", shape: "rect", style: { ...el("x").style, stroke: "#00ff00", strokeWidthPt: 2 } });
    const s = slide("a", dashed, solid);
    await drawSlidePng(ctx, deck(s), s, 0, async () => null);
    const dashes = calls.filter((c) => c[0] === "setLineDash" || c[0] === "stroke");
    expect(dashes).toEqual([["setLineDash", [16, 6, 2, 6]], ["stroke"], ["setLineDash", []], ["setLineDash", []], ["stroke"], ["setLineDash", []]]);
  });

  it("a text box draws its fill and outline as a box, a bare one neither", async () => {
    const { ctx, calls } = recorder();
    const framed = el("f", 10, 20, 100, 50, { text: "x", style: { ...el("x").style, fill: "#ffe080", stroke: "#c00000", strokeWidthPt: 2 } });
    const bare = el("b", 10, 200, 100, 50, { text: "y" });
    const s = slide("a", framed, bare);
    await drawSlidePng(ctx, deck(s), s, 0, async () => null);
    expect(calls).toContainEqual(["rect", 10, 20, 100, 50]);
    expect(calls).not.toContainEqual(["rect", 10, 200, 100, 50]);
    expect(calls).toContainEqual(["fillStyle=", "#ffe080"]);
    expect(calls).toContainEqual(["strokeStyle=", "#c00000"]);
  });

  it("text sits where its element says: a text box's at the bottom, a shape's at the top", async () => {
    const { ctx, calls } = recorder();
    const low = el("b", 0, 0, 100, 100, { text: "low", style: { ...el("x").style, fontSizePt: 10, verticalAlign: "bottom" } });
    const high = el("t", 0, 200, 100, 100, { kind: "shape", shape: "rect", text: "high", style: { ...el("x").style, fontSizePt: 10, verticalAlign: "top" } });
    const s = slide("a", low, high);
    await drawSlidePng(ctx, deck(s), s, 0, async () => null);
    const at = (text: string) => calls.find((c) => c[0] === "fillText" && c[1] === text)?.[3];
    expect(at("low")).toBeCloseTo(100 - 8 - 13.2 + 10);
    expect(at("high")).toBeCloseTo(200 + 8 + 10);
  });

  it("a picture background that fails the paint check is not loaded", async () => {
    const { ctx } = recorder();
    const s = { ...slide("a"), background: "url(http://127.0.0.1/x.png)" };
    const loaded: string[] = [];
    await drawSlidePng(ctx, deck(s), s, 0, async (src) => (loaded.push(src), null));
    expect(loaded).toEqual([]);
  });

  it("a gradient fills from the first to the last colour", async () => {
    const { ctx, calls } = recorder();
    const s = { ...slide("a"), background: "linear-gradient(135deg, #111111 0%, #222 50%, #333333 100%)" };
    await drawSlidePng(ctx, deck(s), s, 0, async () => null);
    expect(calls.filter((c) => c[0] === "stop")).toEqual([["stop", 0, "#111111"], ["stop", 1, "#333333"]]);
  });

  it("bulleted lines draw their labels before them, indented by level; highlights behind their words", async () => {
    const { ctx, calls } = recorder();
    (ctx as unknown as { measureText: (t: string) => { width: number } }).measureText = (t: string) => ({ width: 10 * Array.from(t).length });
    const box = el("b", 0, 0, 400, 200, {
      text: "Alpha\nBeta\nPlain",
      paragraphs: [
        { level: 0, bullet: "•", numbering: null },
        { level: 1, bullet: null, numbering: "alphaLcParenR" },
      ],
      textMarks: [{ start: 6, end: 8, highlight: "#98fb98" }],
      style: { ...el("x").style, fontSizePt: 20 },
    });
    const s = slide("a", box);
    await drawSlidePng(ctx, deck(s), s, 0, async () => null);
    const texts = calls.filter((c) => c[0] === "fillText").map((c) => c.slice(1, 3));
    expect(texts).toEqual([["•", 10], ["Alpha", 35.5], ["a)", 35.5], ["Beta", 61], ["Plain", 10]]);
    // "Be" of "Beta" (two characters of 10 units) on the second line, whose baseline is 54.4.
    const rect = calls.find((c) => c[0] === "fillRect" && c[1] === 61)!;
    expect(rect.slice(2).map((v) => Math.round(Number(v) * 10) / 10)).toEqual([36, 20, 24]);
    expect(calls[calls.indexOf(rect) - 1]).toEqual(["fillStyle=", "#98fb98"]);
  });

  it.each([
    ["a size of their own", { fontSizePt: 40 }, "400 40px Inter, -apple-system, sans-serif", "#000000", 0],
    ["a colour", { color: "#c00000" }, "400 20px Inter, -apple-system, sans-serif", "#c00000", 0],
    ["bold and italic", { bold: true, italic: true }, "italic 700 20px Inter, -apple-system, sans-serif", "#000000", 0],
    ["a typewriter face", { fontFamily: 'Liberation "Mono"' }, '400 20px "Liberation Mono", monospace', "#000000", 0],
    ["a serif face", { fontFamily: "DejaVu Serif" }, '400 20px "DejaVu Serif", serif', "#000000", 0],
    ["a sans-serif face", { fontFamily: "Microsoft Sans Serif" }, '400 20px "Microsoft Sans Serif", Inter, -apple-system, sans-serif', "#000000", 0],
    ["a link, underlined", { link: "https://example.org" }, "400 20px Inter, -apple-system, sans-serif", "#000000", 1],
    ["an underline", { underline: "single" }, "400 20px Inter, -apple-system, sans-serif", "#000000", 1],
    ["a double underline", { underline: "double" }, "400 20px Inter, -apple-system, sans-serif", "#000000", 2],
  ])("words of %s are drawn in it, the rest in the element's look after them", async (_, look, font, colour, lines) => {
    const { ctx, calls } = recorder();
    (ctx as unknown as { measureText: (t: string) => { width: number } }).measureText = (t: string) => ({ width: 10 * Array.from(t).length });
    const box = el("b", 0, 0, 400, 200, {
      text: "One Two Three",
      textMarks: [{ start: 4, end: 7, highlight: "", ...look }],
      style: { ...el("x").style, fontSizePt: 20, textColor: "#000000" },
    });
    const s = slide("a", box);
    await drawSlidePng(ctx, deck(s), s, 0, async () => null);
    const texts = calls.filter((c) => c[0] === "fillText").map((c) => c.slice(1, 3));
    expect(texts).toEqual([["One ", 10], ["Two", 50], [" Three", 80]]);
    const two = calls.findIndex((c) => c[0] === "fillText" && c[1] === "Two");
    const before = calls.slice(0, two);
    expect(before.filter((c) => c[0] === "font=").at(-1)).toEqual(["font=", font]);
    expect(before.filter((c) => c[0] === "fillStyle=").at(-1)).toEqual(["fillStyle=", colour]);
    const after = calls.slice(two + 1, calls.findIndex((c) => c[0] === "fillText" && c[1] === " Three"));
    expect(after.filter((c) => c[0] === "fillRect" && c[1] === 50).length).toBe(lines);
    expect(after.filter((c) => c[0] === "font=").at(-1)).toEqual(["font=", "400 20px Inter, -apple-system, sans-serif"]);
  });

  it.each([
    ["a cropped picture is drawn cut to its box", { left: 0.25, top: 0, right: 0.25, bottom: 0.5 }, [-100, 0, 400, 200], true],
    ["a crop leaving all of it is no crop", { left: 0, top: 0, right: 0, bottom: 0 }, [0, 0, 200, 100], false],
    ["a crop leaving nothing is no crop", { left: 0.6, top: 0, right: 0.6, bottom: 0 }, [0, 0, 200, 100], false],
  ])("%s", async (_, crop, placed, clipped) => {
    const { ctx, calls } = recorder();
    const picture = el("p", 0, 0, 200, 100, { kind: "image", imageDataUrl: "data:image/png;base64,AAAA", crop });
    const s = slide("a", picture);
    await drawSlidePng(ctx, deck(s), s, 0, async () => ({}) as CanvasImageSource);
    const drawn = calls.find((c) => c[0] === "drawImage")!;
    expect(drawn.slice(2)).toEqual(placed);
    expect(calls.some((c) => c[0] === "clip")).toBe(clipped);
  });

  it("paragraphs stand the room below one and above the next apart, and the block sits lower by it", async () => {
    const { ctx, calls } = recorder();
    const spaced = el("b", 0, 0, 400, 200, { text: "One\nTwo\nThree", style: { ...el("x").style, fontSizePt: 10, spaceBeforePt: 6, spaceAfterPt: 12 } });
    const low = el("l", 0, 300, 400, 100, { text: "A\nB", style: { ...el("x").style, fontSizePt: 10, spaceAfterPt: 10, verticalAlign: "bottom" } });
    const s = slide("a", spaced, low);
    await drawSlidePng(ctx, deck(s), s, 0, async () => null);
    const at = (text: string) => Number(calls.find((c) => c[0] === "fillText" && c[1] === text)?.[3]);
    expect(at("Two") - at("One")).toBeCloseTo(13.2 + 18);
    expect(at("Three") - at("Two")).toBeCloseTo(13.2 + 18);
    expect(at("B")).toBeCloseTo(400 - 8 - 13.2 + 10);
    expect(at("A")).toBeCloseTo(at("B") - 13.2 - 10);
  });

  it.each([
    ["left to right", true, false, [-1, 1]],
    ["top to bottom", false, true, [1, -1]],
  ] as const)("a shape flipped %s and a picture are drawn mirrored about their middle, their text not", async (_n, flipH, flipV, scale) => {
    const { ctx, calls } = recorder();
    const arrow = el("a", 10, 20, 100, 50, { kind: "shape", shape: "arrowRight", text: "Go", style: { ...el("x").style, fill: "#ff0000", flipH, flipV } });
    const picture = el("p", 200, 20, 100, 50, { kind: "image", imageDataUrl: "data:image/png;base64,AAAA", style: { ...el("x").style, flipH, flipV } });
    const s = slide("a", arrow, picture);
    const image = {} as CanvasImageSource;
    await drawSlidePng(ctx, deck(s), s, 0, async () => image);
    const mirrors = calls.filter((c) => c[0] === "scale");
    expect(mirrors).toEqual([["scale", ...scale], ["scale", ...scale]]);
    const first = calls.indexOf(mirrors[0]);
    const restored = calls.findIndex((c, i) => i > first && c[0] === "restore");
    expect(calls.findIndex((c) => c[0] === "fill")).toBeGreaterThan(first);
    expect(calls.findIndex((c) => c[0] === "fill")).toBeLessThan(restored);
    expect(calls.findIndex((c) => c[0] === "fillText" && c[1] === "Go")).toBeGreaterThan(restored);
    expect(calls.findIndex((c) => c[0] === "drawImage")).toBeGreaterThan(calls.indexOf(mirrors[1]));
  });

  it("table cells sit at the top, middle or bottom of their rows as each says", async () => {
    const { ctx, calls } = recorder();
    const table = el("t", 0, 0, 300, 40, { kind: "table", table: [["a", "b", "c"]], cellVerticalAlign: [["", "middle", "bottom"]] });
    const s = slide("a", table);
    await drawSlidePng(ctx, deck(s), s, 0, async () => null);
    // One 40-unit row: the top's baseline 16 down, the middle's 24, the bottom's 34.
    expect(calls.filter((c) => c[0] === "fillText").map((c) => [c[1], c[3]])).toEqual([["a", 16], ["b", 24], ["c", 34]]);
  });
});
