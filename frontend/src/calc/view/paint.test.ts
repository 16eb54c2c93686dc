import { describe, expect, it } from "vitest";
import type { CellStyle, ConditionalRule } from "../../model";
import { defaultCellStyle } from "../ops/commit";
import { entry, sheet } from "../testing/build";
import { layoutOf } from "../state/sheet_layout";
import { DARK_TEXT, LIGHT_TEXT } from "../../util/colour";
import { paintGrid, type Palette } from "./paint";

const DARK: Palette = { paper: "#0e1a2b", text: "#e2ecf7", grid: "#1e3a5f", headerBg: "#13243a", headerFg: "#9fb3c8", selBg: "rgba(0,0,0,0.1)", selBorder: "#38bdf8" };
const LIGHT: Palette = { ...DARK, paper: "#fff", text: "#111827" };

/** The fill style each text was drawn with, by text. */
function textColours(cells: ReturnType<typeof entry>[], palette: Palette, rules: ConditionalRule[] = []): Map<string, string> {
  const drawn = new Map<string, string>();
  paintWith(sheet("S", {}, { cells, conditionalRules: rules }), palette, 0, { fillText: (state) => (text: string) => drawn.set(text, String(state.fillStyle)) });
  return drawn;
}

/** A stand-in canvas whose methods are `hooks` (text 6 px a character). */
function standIn(hooks: Record<string, (state: Record<string, unknown>) => unknown>): CanvasRenderingContext2D {
  const state: Record<string, unknown> = { fillStyle: "#000" };
  return new Proxy(state, {
    get(target, key) {
      if (typeof key === "string" && key in hooks) return hooks[key](target);
      if (key === "measureText") return (text: string) => ({ width: text.length * 6 });
      if (key in target) return target[key as string];
      return () => undefined;
    },
    set(target, key, value) {
      target[key as string] = value;
      return true;
    },
  }) as unknown as CanvasRenderingContext2D;
}

/** Paints a sheet onto a stand-in canvas whose methods are `hooks`. */
function paintWith(s: ReturnType<typeof sheet>, palette: Palette, scrollLeft: number, hooks: Record<string, (state: Record<string, unknown>) => unknown>): void {
  const ctx = standIn(hooks);
  paintGrid(ctx, {
    width: 800,
    height: 300,
    sheet: s,
    layout: layoutOf(s, 1),
    selection: { startRow: 50, startCol: 0, endRow: 50, endCol: 0 },
    scroll: { left: scrollLeft, top: 0 },
    zoom: 1,
    showGridlines: true,
    showFormulas: false,
    palette,
    refRanges: [],
    showDataBars: false,
    showHeatmap: false,
  });
}

const styled = (a1: string, raw: string, style: Partial<CellStyle>) => ({ ...entry(a1, raw), style: { ...defaultCellStyle, ...style } });
const pinkOver10: ConditionalRule = { id: "cf-1", range: { startRow: 0, startCol: 0, endRow: 9, endCol: 0 }, operator: "gt", threshold: "10", threshold2: null, fillColor: "#FFC7CE", textColor: null };

describe("cell text colour on fills", () => {
  it.each([
    ["dark theme, rule fill", DARK, "A1", "15.5", {}, DARK_TEXT],
    ["dark theme, rule not met", DARK, "A1", "7.5", {}, DARK.text],
    ["dark theme, own light fill", DARK, "B1", "x", { fillColor: "#fef3c7" }, DARK_TEXT],
    ["dark theme, own dark fill", DARK, "B1", "x", { fillColor: "#0b192c" }, DARK.text],
    ["light theme, own dark fill", LIGHT, "B1", "x", { fillColor: "#0E6785" }, LIGHT_TEXT],
    ["light theme, own light fill", LIGHT, "B1", "x", { fillColor: "#fef3c7" }, LIGHT.text],
    ["own text colour wins over the fill", DARK, "B1", "x", { fillColor: "#fef3c7", textColor: "#fafafa" }, "#fafafa"],
    ["own text colour wins over a rule fill", DARK, "A1", "15.5", { textColor: "#fafafa" }, "#fafafa"],
  ] as const)("%s", (_, palette, a1, raw, style, want) => {
    const drawn = textColours([styled(a1, raw, style)], palette, [pinkOver10]);
    expect(drawn.get(raw)).toBe(want);
  });

  it("a rule without a fill of its own leaves the cell's", () => {
    const drawn = textColours([styled("A1", "15.5", { fillColor: "#0E6785" })], LIGHT, [{ ...pinkOver10, fillColor: "" }]);
    expect(drawn.get("15.5")).toBe(LIGHT_TEXT);
  });

  it("a rule's own text colour wins", () => {
    const drawn = textColours([entry("A1", "15.5")], DARK, [{ ...pinkOver10, textColor: "#9c0006" }]);
    expect(drawn.get("15.5")).toBe("#9c0006");
  });
});

describe("a holding rule's format over the cell's own", () => {
  /** Each text drawn in the cells, with its font. */
  function fonts(cells: ReturnType<typeof entry>[], rule: ConditionalRule): Map<string, string> {
    const drawn = new Map<string, string>();
    paintWith(sheet("S", {}, { cells, conditionalRules: [rule] }), LIGHT, 0, { fillText: (state) => (text: string) => drawn.set(text, String(state.font)) });
    return drawn;
  }

  it.each([
    ["bold", { bold: true }, "15.5", /^600 /],
    ["italic", { italic: true }, "15.5", /^italic 400 /],
    ["bold and italic over a bold cell", { italic: true }, "15.5", /^italic 600 /, { bold: true }],
    ["a number format", { formatCode: "0.00%" }, "1550.00%", /^400 /],
    ["nothing where the rule does not hold", { bold: true, formatCode: "0.00%" }, "7.5", /^400 /],
  ] as const)("%s", (_, look, text, font, own: Partial<CellStyle> = {}) => {
    const raw = text === "7.5" ? "7.5" : "15.5";
    const drawn = fonts([styled("A1", raw, own)], { ...pinkOver10, ...look });
    expect(drawn.get(text)).toMatch(font);
  });

  it.each([
    ["a rule switching bold off turns a bold cell plain", { bold: false }, { bold: true }, /^400 /],
    ["a rule switching italic off", { italic: false }, { italic: true, bold: true }, /^600 /],
    ["a rule leaving bold unset keeps the cell's", { bold: null, italic: true }, { bold: true }, /^italic 600 /],
  ] as const)("%s", (_, look, own, font) => {
    const drawn = fonts([styled("A1", "15.5", own)], { ...pinkOver10, ...look });
    expect(drawn.get("15.5")).toMatch(font);
  });

  it("a merged cell too", () => {
    const s = sheet("S", {}, { cells: [entry("A1", "15.5")], merges: [{ startRow: 0, startCol: 0, endRow: 1, endCol: 1 }], conditionalRules: [{ ...pinkOver10, bold: true }] });
    const drawn = new Map<string, string>();
    paintWith(s, LIGHT, 0, { fillText: (state) => (text: string) => drawn.set(text, String(state.font)) });
    expect(drawn.get("15.5")).toMatch(/^600 /);
  });
});

/** Each text drawn, with the horizontal stretch it was clipped to. */
function drawnStretches(cells: ReturnType<typeof entry>[], scrollLeft = 0): Map<string, { from: number; to: number }> {
  const drawn = new Map<string, { from: number; to: number }>();
  let lastRect = [0, 0, 0, 0];
  const clips: number[][] = [];
  const stack: number[] = [];
  paintWith(sheet("S", {}, { cells }), LIGHT, scrollLeft, {
    fillText: () => (text: string) => {
      const c = clips.at(-1) ?? [0, 0, 10_000, 0];
      drawn.set(text, { from: c[0], to: c[0] + c[2] });
    },
    rect: () => (...a: number[]) => (lastRect = a),
    clip: () => () => clips.push(lastRect),
    save: () => () => stack.push(clips.length),
    restore: () => () => (clips.length = stack.pop() ?? 0),
  });
  return drawn;
}

// Columns are 116 px from x = 48: A 48..164, B 164..280, C 280..396, D 396..512.
describe("text running on over empty neighbours", () => {
  const long = "THE FIELDS IN THE FILE WOULD BE REQUIRED"; // 240 px
  it.each([
    ["runs right over empty cells as far as it needs", [entry("A1", long)], long, 52, 392],
    ["stops at a filled cell", [entry("A1", long), entry("C1", "x")], long, 52, 276],
    ["a style alone does not stop it", [entry("A1", long), styled("B1", "", { fillColor: "#eeeeee" })], long, 52, 392],
    ["a text that fits stays in its cell", [entry("A1", "ROOT TAG")], "ROOT TAG", 52, 160],
    ["right-aligned runs left", [styled("C1", long, { hAlign: "right" })], long, 52, 392],
    ["right-aligned stops at a filled cell", [entry("A1", "x"), styled("C1", long, { hAlign: "right" })], long, 168, 392],
    ["centred runs both ways", [styled("B1", long, { hAlign: "center" })], long, 52, 392],
    ["a wrapped text stays in its cell", [styled("A1", long, { wrapText: true })], "THE FIELDS IN THE", 52, 160],
  ] as const)("%s", (_, cells, text, from, to) => {
    expect(drawnStretches([...cells]).get(text)).toEqual({ from, to });
  });

  // Stand-in text is 6 px a character; 10 px of a column are padding.
  it.each([
    ["a General number too wide takes exponent form", "123456789012345678901234567", null, 116, "1.23457E+26"],
    ["past eleven digits a number takes exponent form", "123456789012", null, 116, "1.23457E+11"],
    ["a narrower column, fewer digits", "123456789012", "General", 60, "1.23E+11"],
    ["a long fraction loses decimals", "1234.56789", null, 50, "1234.6"],
    ["a fixed code never narrows: hashes", "123456789012345678", "0", 116, "#".repeat(17)],
    ["too narrow for any form: hashes", "123456789012", null, 30, "###"],
  ] as const)("%s", (_, raw, formatCode, width, text) => {
    const cell = formatCode === null ? entry("A1", raw) : styled("A1", raw, { formatCode });
    const drawn = new Set<string>();
    paintWith(sheet("S", {}, { cells: [cell], colWidths: { 0: width } }), LIGHT, 0, { fillText: () => (t: string) => drawn.add(t) });
    expect([...drawn].filter((t) => t === text || (t.length > 1 && /[.E#]/.test(t)))).toEqual([text]);
  });

  // B spans 164..280: padding of 6 px either side.
  it.each([
    ["a number, right", entry("B1", "57"), "right", 274],
    ["a text, left", entry("B1", "ab"), "left", 170],
    ["a centred text", styled("B1", "ab", { hAlign: "center" }), "center", 222],
  ] as const)("a short text is drawn in its place without a clip (%s)", (_, cell, align, x) => {
    const clips = (cells: ReturnType<typeof entry>[]) => {
      let clipped = 0;
      paintWith(sheet("S", {}, { cells }), LIGHT, 0, { clip: () => () => clipped++ });
      return clipped;
    };
    const drawn: unknown[] = [];
    paintWith(sheet("S", {}, { cells: [cell] }), LIGHT, 0, {
      fillText: (state) => (text: string, at: number) => drawn.push([text, state.textAlign, at]),
    });
    expect(drawn).toContainEqual([cell.raw, align, x]);
    expect(clips([cell])).toBe(clips([]));
  });

  // A text centred across is centred over the empty cells to its right aligned alike; one aligned
  // to fill is repeated as often as it fits whole (104 px inside B's padding) and never runs on.
  const across = (a1: string, raw = "") => styled(a1, raw, { hAlign: "centerAcross" });
  it.each([
    ["centred across two empty cells", [across("A1", "ab"), across("B1"), across("C1")], "ab", 222],
    ["centred across up to a filled cell", [across("A1", "ab"), across("B1"), styled("C1", "x", { hAlign: "centerAcross" })], "ab", 164],
    ["centred across up to a cell aligned otherwise", [across("A1", "ab"), styled("B1", "", { hAlign: "center" }), across("C1")], "ab", 106],
    ["centred across, alone", [across("B1", "ab")], "ab", 222],
    ["filled", [styled("B1", "ab", { hAlign: "fill" })], "ab".repeat(8), 170],
    ["filled, too long to repeat: drawn once, in its cell", [styled("B1", long, { hAlign: "fill" }), entry("E1", "y")], long, 170],
  ] as const)("%s", (_, cells, text, x) => {
    const drawn: unknown[] = [];
    paintWith(sheet("S", {}, { cells: [...cells] }), LIGHT, 0, { fillText: () => (t: string, at: number) => drawn.push([t, at]) });
    expect(drawn).toContainEqual([text, x]);
  });

  it("a filled text is clipped to its own cell", () => {
    expect(drawnStretches([styled("B1", long, { hAlign: "fill" })]).get(long)).toEqual({ from: 168, to: 276 });
  });

  it.each([
    ["alone", [entry("A1", long)], 150],
    ["past a styled blank cell also out of view", [entry("A1", long), styled("B1", "", { bold: true })], 250],
  ] as const)("a cell scrolled out of view still runs into it (%s)", (_, cells, left) => {
    const drawn = drawnStretches([...cells], left);
    expect(drawn.get(long)).toEqual({ from: 52 - left, to: 392 - left });
  });
});

// Row 1 stands at y 26; 13-px text keeps 4 px from the edge it is aligned to.
describe("vertical alignment", () => {
  it.each([
    ["no style: bottom", entry("A1", "x"), 100, 116],
    ["not set: bottom", styled("A1", "x", { bold: true }), 100, 116],
    ["bottom", styled("A1", "x", { vAlign: "bottom" }), 100, 116],
    ["top", styled("A1", "x", { vAlign: "top" }), 100, 37],
    ["middle", styled("A1", "x", { vAlign: "middle" }), 100, 76.5],
    ["justified: from the top", styled("A1", "x", { vAlign: "justify" }), 100, 37],
    ["distributed: from the top", styled("A1", "x", { vAlign: "distributed" }), 100, 37],
    ["underlined (drawn under a clip): bottom", styled("A1", "x", { underline: true }), 100, 116],
    ["underlined, top", styled("A1", "x", { underline: true, vAlign: "top" }), 100, 37],
    ["a row lower than the text: bottom stays at its middle", entry("A1", "x"), 12, 32.5],
    ["a row lower than the text: top stays at its middle", styled("A1", "x", { vAlign: "top" }), 12, 32.5],
  ] as const)("%s", (_, cell, height, y) => {
    const drawn: number[] = [];
    paintWith(sheet("S", {}, { cells: [cell], rowHeights: { 0: height } }), LIGHT, 0, {
      fillText: () => (text: string, _x: number, at: number) => text === "x" && drawn.push(at),
    });
    expect(drawn).toEqual([y]);
  });

  it.each([
    ["bottom", null, [81.5, 98.5, 115.5]],
    ["top", "top", [36.5, 53.5, 70.5]],
    ["middle", "middle", [59, 76, 93]],
  ] as const)("wrapped lines stand as a block (%s)", (_, vAlign, ys) => {
    const drawn: number[] = [];
    paintWith(sheet("S", {}, { cells: [styled("A1", "AAAAAAAAAAAAA BBBBBBBBBBBBB CCCCCCCCCCCCC", { wrapText: true, vAlign })], rowHeights: { 0: 100 } }), LIGHT, 0, {
      fillText: () => (text: string, _x: number, at: number) => /^[ABC]{2}/.test(text) && drawn.push(at),
    });
    expect(drawn).toEqual(ys);
  });
});

describe("a cell's formatting runs on the grid", () => {
  const runs = '<r><t xml:space="preserve">Hi </t></r><r><rPr><b/><color rgb="FFFF0000"/></rPr><t>there</t></r><r><rPr><vertAlign val="superscript"/></rPr><t>2</t></r>';
  /** Each piece drawn: its text, font weight, colour, x and y. */
  function pieces(raw: string, style: Partial<CellStyle> = {}): [string, string, string, number, number][] {
    const drawn: [string, string, string, number, number][] = [];
    const s = sheet("S", {}, { cells: [styled("A1", raw, style)], richText: { "0:0": runs } });
    paintWith(s, LIGHT, 0, { fillText: (state) => (text: string, x: number, y: number) => drawn.push([text, String(state.font).split(" ")[0], String(state.fillStyle), x, y]) });
    // Headers are drawn above and left of the cells.
    return drawn.filter(([, , , x, y]) => x > 48 && y > 26);
  }

  it("each run in its own weight and colour, one after another, the superscript raised", () => {
    const drawn = pieces("Hi there2");
    expect(drawn.map(([t, weight, colour]) => [t, weight, colour])).toEqual([
      ["Hi ", "400", LIGHT.text],
      ["there", "600", "#FF0000"],
      ["2", "400", LIGHT.text],
    ]);
    const [[, , , x0, y0], [, , , x1, y1], [, , , x2, y2]] = drawn;
    expect([x1 - x0, x2 - x1]).toEqual([18, 30]);
    expect(y1).toBe(y0);
    expect(y2).toBeLessThan(y0);
  });

  it.each([
    ["right-aligned, the pieces end at the cell's right padding", { hAlign: "right" as const }, 48 + 116 - 6 - 9 * 6],
    ["centred, the pieces are centred as a whole", { hAlign: "center" as const }, 48 + 58 - (9 * 6) / 2],
    ["wrapped, the pieces are drawn as such", { wrapText: true }, 48 + 6],
  ])("%s", (_, style, left) => {
    const [first, second] = pieces("Hi there2", style);
    expect([first[0], first[3], second[1]]).toEqual(["Hi ", left, "600"]);
  });

  it("a cell no longer showing the runs' text is drawn plain", () => {
    expect(pieces("Hi you").map(([t, weight]) => [t, weight])).toEqual([["Hi you", "400"]]);
  });
});

// Row 1 spans y 26..52 and column A x 48..164 at the default sizes.
describe("lines through the text and on the sides", () => {
  /** Each 1-px-high bar drawn across a cell's text, by its top. */
  function bars(cells: ReturnType<typeof entry>[], rules: ConditionalRule[] = []): number[] {
    const drawn: number[] = [];
    paintWith(sheet("S", {}, { cells, conditionalRules: rules }), LIGHT, 0, {
      fillRect: () => (x: number, y: number, w: number, h: number) => h === 1 && w < 100 && x > 48 && drawn.push(y),
    });
    return drawn;
  }
  // "x" is drawn with its middle at 37 when top-aligned (36.5 wrapped): a strike half a pixel
  // above it, an underline 6.5 below.
  it.each([
    ["a struck cell", [styled("A1", "x", { strike: true, vAlign: "top" })], [], [36.5]],
    ["a struck and underlined cell", [styled("A1", "x", { strike: true, underline: true, vAlign: "top" })], [], [43.5, 36.5]],
    ["a wrapped struck cell", [styled("A1", "x", { strike: true, wrapText: true, vAlign: "top" })], [], [36]],
    ["a holding rule's strike", [styled("A1", "15", { vAlign: "top" })], [{ ...pinkOver10, strike: true }], [36.5]],
    ["a rule switching the cell's strike off", [styled("A1", "15", { strike: true, vAlign: "top" })], [{ ...pinkOver10, strike: false }], []],
    ["a rule that does not hold", [styled("A1", "5", { vAlign: "top" })], [{ ...pinkOver10, strike: true }], []],
  ] as const)("%s", (_, cells, rules, want) => {
    expect(bars([...cells], [...rules])).toEqual(want);
  });

  /** Each stroke drawn by a path: its colour, width and end points. */
  function strokes(cells: ReturnType<typeof entry>[], rules: ConditionalRule[] = []): [string, number, number[]][] {
    const drawn: [string, number, number[]][] = [];
    let path: number[] = [];
    paintWith(sheet("S", {}, { cells, conditionalRules: rules }), LIGHT, 0, {
      beginPath: () => () => (path = []),
      moveTo: () => (x: number, y: number) => path.push(x, y),
      lineTo: () => (x: number, y: number) => path.push(x, y),
      stroke: (state) => () => drawn.push([String(state.strokeStyle), Number(state.lineWidth), path]),
    });
    return drawn.filter(([colour]) => colour !== LIGHT.grid);
  }
  const red = { style: "medium", color: "#FF0000" };
  const thin = { style: "thin", color: null };
  it.each([
    ["a holding rule's bottom, inside the cell", [entry("A1", "15")], { left: null, right: null, top: null, bottom: red }, [["#FF0000", 2, [48, 51, 164, 51]]]],
    ["an automatic line takes the text colour", [entry("A1", "15")], { left: thin, right: null, top: null, bottom: null }, [[LIGHT.text, 1, [48.5, 26, 48.5, 52]]]],
    ["the rule's side over a cell's frame", [styled("A1", "15", { borderAll: true })], { left: null, right: null, top: null, bottom: red }, [
      ["#94A3B8", 1, [48, 26.5, 164, 26.5]], ["#FF0000", 2, [48, 51, 164, 51]], ["#94A3B8", 1, [48.5, 26, 48.5, 52]], ["#94A3B8", 1, [163.5, 26, 163.5, 52]],
    ]],
  ] as const)("%s", (_, cells, borders, want) => {
    expect(strokes([...cells], [{ ...pinkOver10, borders }])).toEqual(want);
    expect(strokes([...cells], [{ ...pinkOver10, threshold: "20", borders }]).filter(([c]) => c === "#FF0000")).toEqual([]);
  });

  it("a file's own sides are drawn as such, in place of the frame", () => {
    const cell = styled("A1", "x", { borderAll: true, borders: { left: null, right: null, top: null, bottom: { style: "double", color: "#0000FF" } } });
    expect(strokes([cell])).toEqual([["#0000FF", 1, [48, 51.5, 164, 51.5]], ["#0000FF", 1, [48, 49.5, 164, 49.5]]]);
  });
});

describe("runs of columns and rows with a style of their own", () => {
  /** The fills drawn over the cell at x 164 (column B) of row 1. */
  function fillsAtB1(s: ReturnType<typeof sheet>): string[] {
    const drawn: string[] = [];
    paintWith(s, LIGHT, 0, { fillRect: (state) => (x: number, y: number, w: number) => x === 164 && y === 26 && w === 116 && drawn.push(String(state.fillStyle)) });
    return drawn.filter((f) => f !== LIGHT.paper);
  }
  const shaded = { ...defaultCellStyle, fillColor: "#DDEBF7" };
  it.each([
    ["an empty cell of the run shows its fill", [], [{ startCol: 1, endCol: 16383, style: shaded }], ["#DDEBF7"]],
    ["a cell with an entry shows its own", [entry("B1", "x")], [{ startCol: 1, endCol: 16383, style: shaded }], []],
    ["outside the run, nothing", [], [{ startCol: 2, endCol: 16383, style: shaded }], []],
    ["a run without a style, nothing", [], [{ startCol: 1, endCol: 16383, width: 90 }], []],
  ] as const)("%s", (_, cells, colRuns, want) => {
    expect(fillsAtB1(sheet("S", {}, { cells: [...cells], colRuns: [...colRuns] }))).toEqual(want);
  });
  const red = { ...defaultCellStyle, fillColor: "#FF0000" };
  it.each([
    ["an empty cell of a styled row shows its fill", [], [], [{ startRow: 0, endRow: 0, style: red }], ["#FF0000"]],
    ["the row's style wins over the column's", [], [{ startCol: 1, endCol: 1, style: shaded }], [{ startRow: 0, endRow: 4, style: red }], ["#FF0000"]],
    ["a cell with an entry shows its own", [entry("B1", "x")], [], [{ startRow: 0, endRow: 0, style: red }], []],
    ["another row's style, the column's", [], [{ startCol: 1, endCol: 1, style: shaded }], [{ startRow: 1, endRow: 9, style: red }], ["#DDEBF7"]],
  ] as const)("%s", (_, cells, colRuns, rowRuns, want) => {
    expect(fillsAtB1(sheet("S", {}, { cells: [...cells], colRuns: [...colRuns], rowRuns: [...rowRuns] }))).toEqual(want);
  });
});

describe("headers of frozen panes scrolled", () => {
  // The labels left showing in a header box after painting: those drawn after the last opaque fill
  // that covers the box, with their centre inside it.
  function labelsIn(box: { x0: number; y0: number; x1: number; y1: number }, scroll: { left: number; top: number }): string[] {
    const ops: ({ fill: string; x: number; y: number; w: number; h: number } | { text: string; x: number; y: number })[] = [];
    const ctx = standIn({
      fillRect: (state) => (x: number, y: number, w: number, h: number) => ops.push({ fill: String(state.fillStyle), x, y, w, h }),
      fillText: () => (text: string, x: number, y: number) => ops.push({ text, x, y }),
    });
    const s = sheet("S", { A1: "1", B2: "2" }, { freezeRows: 1, freezeCols: 1 });
    paintGrid(ctx, {
      width: 800,
      height: 300,
      sheet: s,
      layout: layoutOf(s, 1),
      selection: { startRow: 0, startCol: 0, endRow: 0, endCol: 0 },
      scroll,
      zoom: 1,
      showGridlines: true,
      showFormulas: false,
      palette: { ...LIGHT, headerBg: "#eef5fb", selBg: "rgba(14,103,133,0.14)" },
      refRanges: [],
      showDataBars: false,
      showHeatmap: false,
    });
    const opaque = (c: string) => /^#[0-9a-f]{6}$/i.test(c);
    let from = 0;
    ops.forEach((op, i) => {
      if ("fill" in op && opaque(op.fill) && op.x <= box.x0 && op.y <= box.y0 && op.x + op.w >= box.x1 && op.y + op.h >= box.y1) from = i + 1;
    });
    return ops.slice(from).flatMap((op) => ("text" in op && op.x > box.x0 && op.x < box.x1 && op.y > box.y0 && op.y < box.y1 ? [op.text] : []));
  }

  it.each([
    ["the selected frozen row's number over the row scrolled beneath", { x0: 0, y0: 26, x1: 48, y1: 52 }, { left: 0, top: 70 * 26 }, ["1"]],
    ["the pinned column's letter over the column scrolled there", { x0: 48, y0: 0, x1: 148, y1: 26 }, { left: 10 * 100, top: 0 }, ["A"]],
  ])("%s", (_name, box, scroll, want) => expect(labelsIn(box, scroll)).toEqual(want));
});
