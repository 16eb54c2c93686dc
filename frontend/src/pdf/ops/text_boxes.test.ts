import { describe, expect, it } from "vitest";
import { hitBox } from "./redact_scan";
import type { PageFrame } from "./page_space";
import { advanceAt, countMeasure, glyphBox, lineBoxes, lineExtent, type Measure, type PageText, type TextItemGeometry } from "./text_boxes";

const A4: Pick<PageFrame, "view" | "pageRotation"> = { view: [0, 0, 595, 842], pageRotation: 0 };
// A measure where "i" is a third as wide as any other character, and "Ö" reaches above the line.
const narrowI: Measure = {
  width: (text) => Array.from(text).reduce((w, ch) => w + (ch === "i" ? 1 : 3), 0),
  ink: (text) => (text.includes("Ö") ? { ascent: 0.92, descent: 0 } : text === "Hg" ? { ascent: 0.72, descent: -0.21 } : { ascent: 0.5, descent: -0.1 }),
};

const line = (str: string, x: number, y: number, size = 12, width = str.length * size * 0.5): TextItemGeometry => ({
  str,
  transform: [size, 0, 0, size, x, y],
  width,
  ascent: 0.75,
  descent: -0.25,
  fontFamily: "sans-serif",
});

const inPoints = (b: { xNorm: number; yNorm: number; widthNorm: number; heightNorm: number }, W = 595, H = 842) =>
  [b.xNorm * W, b.yNorm * H, b.widthNorm * W, b.heightNorm * H].map((v) => Math.round(v * 1000) / 1000);

describe("glyph boxes", () => {
  it.each([
    // [characters, measure, left, width] of "wiki" over 60 points starting at x 100
    ["whole item", 0, 4, countMeasure, 100, 60],
    ["by count", 1, 3, countMeasure, 115, 30],
    ["measured: the narrow i takes its own share", 1, 3, narrowI, 100 + (60 * 3) / 8, (60 * 4) / 8],
    ["an empty run", 2, 2, countMeasure, 130, 0],
  ])("%s", (_, start, end, measure, left, width) => {
    const b = inPoints(glyphBox(A4, line("wiki", 100, 700, 12, 60), start as number, end as number, measure as Measure));
    expect(b[0]).toBeCloseTo(left as number, 3);
    expect(b[2]).toBeCloseTo(width as number, 3);
    // From the ascent (0.75 em above the baseline at 700) to the descent (0.25 em below).
    expect(b[1]).toBeCloseTo(842 - 709, 3);
    expect(b[3]).toBeCloseTo(12, 3);
  });

  it.each([
    // /Rotate and offset media boxes carry the box with the page; points are given y-down on the upright page.
    ["offset media box", { view: [100, 100, 695, 942], pageRotation: 0 }, [100, 133, 60, 12]],
    ["/Rotate 90", { view: [0, 0, 595, 842], pageRotation: 90 }, [697, 100, 12, 60]],
    ["/Rotate 180", { view: [0, 0, 595, 842], pageRotation: 180 }, [435, 697, 60, 12]],
  ] as const)("%s", (_, frame, want) => {
    const b = glyphBox(frame, line("wiki", frame.view[0] + 100, 700 + (frame.view[1] > 0 ? 100 : 0), 12, 60), 0, 4, countMeasure);
    const size = frame.pageRotation % 180 === 0 ? [595, 842] : [842, 595];
    const got = inPoints(b, size[0], size[1]);
    want.forEach((v, i) => expect(got[i]).toBeCloseTo(v, 3));
  });

  it.each([
    ["the font's own", { ascent: 0.9, descent: -0.3 }, narrowI, { ascent: 0.9, descent: -0.3 }],
    ["a descent only", { descent: -0.3 }, narrowI, { ascent: 0.7, descent: -0.3 }],
    // Zeros, as some writers store them: capitals and descenders of the family measure the line.
    ["zeros, measured", { ascent: 0, descent: 0 }, narrowI, { ascent: 0.72, descent: -0.21 }],
    ["zeros, nothing to measure with", {}, countMeasure, { ascent: 0.8, descent: -0.2 }],
  ] as const)("line extent from %s", (_, font, measure, want) => {
    const got = lineExtent(font, measure);
    expect(got.ascent).toBeCloseTo(want.ascent, 9);
    expect(got.descent).toBeCloseTo(want.descent, 9);
  });

  it("grows over ink beyond the line, as an accent over a capital", () => {
    const item = line("ÖZET", 100, 700, 10, 40);
    expect(inPoints(glyphBox(A4, item, 1, 4, narrowI))[1]).toBeCloseTo(842 - 707.5, 3);
    expect(inPoints(glyphBox(A4, item, 0, 1, narrowI))[1]).toBeCloseTo(842 - 709.2, 3);
  });

  it("measures prefixes, and counts when the text measures nothing", () => {
    expect(advanceAt({ str: "iW" }, 1, narrowI)).toBeCloseTo(0.25);
    expect(advanceAt({ str: "ab" }, 1, { width: () => 0, ink: () => null })).toBe(0.5);
    expect(advanceAt({ str: "ab" }, 9, narrowI)).toBe(1);
  });
});

describe("one box per line of a selection", () => {
  const page: PageText = {
    frame: A4,
    items: [line("Title of the report", 72, 760, 20), line("Second ", 72, 730), line("line", 114, 730.4), line("   ", 150, 730), line("Third line", 72, 700)],
  };
  const pages = new Map([[0, page], [2, page]]);

  it("merges the items on one baseline and keeps the lines apart", () => {
    const boxes = lineBoxes(
      [
        { pageIndex: 0, item: 0, start: 9, end: 19 },
        { pageIndex: 0, item: 1, start: 0, end: 7 },
        { pageIndex: 0, item: 2, start: 0, end: 4 },
        { pageIndex: 0, item: 3, start: 0, end: 3 },
        { pageIndex: 0, item: 4, start: 0, end: 5 },
      ],
      pages,
      countMeasure,
    );
    expect(boxes.map((b) => inPoints(b))).toEqual([
      [72 + 9 * 10, 842 - 775, 10 * 10, 20],
      [72, 102.6, 66, 12.4],
      [72, 842 - 709, 30, 12],
    ]);
  });

  it("boxes each page's part on its own page and skips what is not there", () => {
    const boxes = lineBoxes(
      [
        { pageIndex: 0, item: 4, start: 6, end: 10 },
        { pageIndex: 2, item: 4, start: 0, end: 5 },
        { pageIndex: 1, item: 0, start: 0, end: 5 },
        { pageIndex: 0, item: 99, start: 0, end: 5 },
      ],
      pages,
      countMeasure,
    );
    expect(boxes.map((b) => b.pageIndex)).toEqual([0, 2]);
  });

  it("gives the scan's hit the box a selection of the same characters gets", () => {
    const item = line("Contact: ali.veli@ornek.com.tr", 72, 760);
    const hit = hitBox(A4, item, 9, 21, 0, narrowI);
    const [selected] = lineBoxes([{ pageIndex: 0, item: 0, start: 9, end: 30 }], new Map([[0, { frame: A4, items: [item] }]]), narrowI);
    expect(hit).toEqual({ ...selected, text: "ali.veli@ornek.com.tr" });
  });
});
