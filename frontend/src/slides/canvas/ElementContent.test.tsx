// @vitest-environment jsdom
// Table cells sit where the file puts their text; a table without a word keeps its text at the
// top, as a deck's PDF shows it.
import { act } from "react";
import { createRoot } from "react-dom/client";
import { describe, expect, it } from "vitest";
import { deepSeaTheme, type ElementStyle } from "../../model";
import { el } from "../ops/test_deck";
import type { ElementFlags, ElementHandlers } from "./ElementBox";
import { ElementContent } from "./ElementContent";
import { cssPaint } from "../ops/css_paint";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

describe("table cells", () => {
  // The table's word, then each cell's own (an empty entry or a cell past the grid takes the table's).
  it.each([
    [undefined, undefined, ["top", "top", "top"]],
    ["middle", undefined, ["middle", "middle", "middle"]],
    ["bottom", undefined, ["bottom", "bottom", "bottom"]],
    [undefined, [["middle", "bottom"], ["top"]], ["middle", "bottom", "top"]],
    ["bottom", [["top", ""]], ["top", "bottom", "bottom"]],
  ] as const)("table %s, cells %j show as %j", (table_wide, cells, shown) => {
    const table = el("t", 0, 0, 200, 100, { kind: "table", table: [["a", "b"], ["c"]] });
    table.style = { ...table.style, verticalAlign: table_wide } as ElementStyle;
    table.cellVerticalAlign = cells ? cells.map((row) => [...row]) : undefined;
    const host = document.createElement("div");
    const root = createRoot(host);
    const flags = { primary: false } as ElementFlags;
    act(() => root.render(<ElementContent element={table} theme={deepSeaTheme()} scale={1} interactive={false} flags={flags} handlers={{} as ElementHandlers} />));
    const drawn = [...host.querySelectorAll<HTMLElement>('[data-testid="slide-table-cell"]')];
    expect(drawn.map((c) => c.style.verticalAlign)).toEqual(shown);
    act(() => root.unmount());
  });
});

describe("table cells of their own", () => {
  // Each case's own cells, then each cell drawn: its text, reach, background, weight and slant.
  it.each([
    ["none", undefined, ["a 1x1 - - -", "b 1x1 - - -", "c 1x1 - - -", "d 1x1 - - -"]],
    ["across", [[{ colSpan: 2 }, { merged: true }]], ["a 2x1 - - -", "c 1x1 - - -", "d 1x1 - - -"]],
    ["down", [[{ rowSpan: 2 }], [{ merged: true }]], ["a 1x2 - - -", "b 1x1 - - -", "d 1x1 - - -"]],
    ["a block, spans past the grid cut", [[{ colSpan: 5, rowSpan: 5 }]], ["a 2x2 - - -"]],
    ["looks", [[{ fill: "#ffd966", bold: true }, { fill: "", italic: true }]], ["a 1x1 rgb(255, 217, 102) 700 -", "b 1x1 transparent - italic", "c 1x1 - - -", "d 1x1 - - -"]],
  ] as const)("%s", (_name, cells, shown) => {
    const table = el("t", 0, 0, 200, 100, { kind: "table", table: [["a", "b"], ["c", "d"]] });
    table.tableLook = { headerRow: false, bandedRows: false, firstColumn: false, headerFill: null, headerText: null, bandFill: null };
    table.tableCells = cells ? cells.map((row) => row.map((c) => ({ ...c }))) : undefined;
    const host = document.createElement("div");
    const root = createRoot(host);
    const flags = { primary: false } as ElementFlags;
    act(() => root.render(<ElementContent element={table} theme={deepSeaTheme()} scale={1} interactive={false} flags={flags} handlers={{} as ElementHandlers} />));
    const drawn = [...host.querySelectorAll<HTMLTableCellElement>('[data-testid="slide-table-cell"]')];
    expect(
      drawn.map(
        (c) => `${c.textContent} ${c.colSpan}x${c.rowSpan} ${c.style.background || "-"} ${c.style.fontWeight === "400" ? "-" : c.style.fontWeight || "-"} ${c.style.fontStyle === "normal" ? "-" : c.style.fontStyle || "-"}`,
      ),
    ).toEqual(shown);
    act(() => root.unmount());
  });
});

describe("pattern fills", () => {
  function drawn(shape: "rect" | "triangle", fill: string): HTMLElement {
    const host = document.createElement("div");
    const root = createRoot(host);
    const element = el("p", 0, 0, 120, 100, { kind: "shape", shape });
    element.style = { ...element.style, fill };
    act(() => root.render(<ElementContent element={element} theme={deepSeaTheme()} scale={1} interactive={false} flags={{ primary: false } as ElementFlags} handlers={{} as ElementHandlers} />));
    return host;
  }

  it.each([
    ["horz", 0, false],
    ["dkUpDiag", 45, false],
    ["wdDnDiag", 135, false],
    ["smGrid", 0, true],
  ] as const)("an outline shape draws %s as an SVG pattern of its colours", (preset, angle, crossed) => {
    const pattern = drawn("triangle", `pattern(${preset}, #112233, #ddeeff)`).querySelector('[data-testid="shape-pattern"]')!;
    expect(pattern.getAttribute("patternTransform")).toBe(`rotate(${-angle})`);
    expect(pattern.querySelector("rect")!.getAttribute("fill")).toBe("#ddeeff");
    expect(pattern.querySelectorAll("line")).toHaveLength(crossed ? 2 : 1);
    expect(pattern.querySelector("line")!.getAttribute("stroke")).toBe("#112233");
  });

  it.each([
    ["pattern(horz, #112233, #ddeeff)", ["repeating-linear-gradient(0deg, #112233 0 1px, transparent 1px 4px)", "#ddeeff"]],
    ["pattern(ltUpDiag, #112233, #ddeeff)", ["repeating-linear-gradient(135deg, #112233 0 1px, transparent 1px 4px)", "#ddeeff"]],
    ["pattern(dnDiag, #112233, #ddeeff)", ["repeating-linear-gradient(45deg, #112233 0 1px, transparent 1px 4px)", "#ddeeff"]],
    ["pattern(horz, #123, #ddeeff)", null],
  ] as const)("a box's CSS paint of %s", (fill, parts) => {
    const css = cssPaint(fill);
    if (parts === null) expect(css).toBeNull();
    else for (const part of parts) expect(css).toContain(part);
  });
});

describe("highlights", () => {
  // The file's colour behind its words, in plain and in bulleted text.
  it.each([
    ["plain", null],
    ["bulleted", [{ level: 0, bullet: "•", numbering: null }]],
  ] as const)("%s text shows its highlighted words on their colour", (_kind, paragraphs) => {
    const box = el("h", 0, 0, 300, 100, { text: "Plain pale green\nwords" });
    box.paragraphs = paragraphs ? [...paragraphs] : null;
    box.textMarks = [{ start: 6, end: 16, highlight: "#98fb98" }];
    const host = document.createElement("div");
    const root = createRoot(host);
    act(() => root.render(<ElementContent element={box} theme={deepSeaTheme()} scale={1} interactive={false} flags={{ primary: false } as ElementFlags} handlers={{} as ElementHandlers} />));
    const marks = [...host.querySelectorAll<HTMLElement>('[data-testid="slide-highlight"]')];
    expect(marks.map((m) => [m.textContent, m.style.background])).toEqual([["pale green", "rgb(152, 251, 152)"]]);
    expect(host.textContent).toContain("Plain pale green");
    act(() => root.unmount());
  });

  it("words of a look of their own show in it, a link and underlined words underlined", () => {
    const box = el("h", 0, 0, 300, 100, { text: "Plain big red link one two" });
    box.style = { ...box.style, fontSizePt: 20 };
    box.textMarks = [
      { start: 6, end: 9, highlight: "", fontSizePt: 40, bold: true },
      { start: 10, end: 13, highlight: "", color: "#c00000", italic: true },
      { start: 14, end: 18, highlight: "#98fb98", link: "https://example.org/" },
      { start: 19, end: 22, highlight: "", underline: "single" },
      { start: 23, end: 26, highlight: "#98fb98", underline: "double" },
    ];
    const host = document.createElement("div");
    const root = createRoot(host);
    act(() => root.render(<ElementContent element={box} theme={deepSeaTheme()} scale={1} interactive={false} flags={{ primary: false } as ElementFlags} handlers={{} as ElementHandlers} />));
    const looks = [...host.querySelectorAll<HTMLElement>('[data-testid="slide-text-look"], [data-testid="slide-highlight"]')];
    expect(
      looks.map((m) => [m.textContent, m.style.fontSize, m.style.fontWeight, m.style.color, m.style.fontStyle, m.style.textDecoration, m.style.textDecorationStyle]),
    ).toEqual([
      ["big", "2em", "700", "", "", "", ""],
      ["red", "", "", "rgb(192, 0, 0)", "italic", "", ""],
      ["link", "", "", "", "", "underline", ""],
      ["one", "", "", "", "", "underline", ""],
      ["two", "", "", "", "", "underline", "double"],
    ]);
    expect(host.textContent).toBe("Plain big red link one two");
    act(() => root.unmount());
  });
});

describe("pictures", () => {
  it("a cropped picture shows only what is left of it, stretched over its box", () => {
    const pic = el("p", 0, 0, 200, 100, { kind: "image", imageDataUrl: "data:image/png;base64,iVBORw0KGgo=" });
    pic.crop = { left: 0, top: 0, right: 0.5, bottom: 0.2 };
    const host = document.createElement("div");
    const root = createRoot(host);
    act(() => root.render(<ElementContent element={pic} theme={deepSeaTheme()} scale={1} interactive={false} flags={{ primary: false } as ElementFlags} handlers={{} as ElementHandlers} />));
    const img = host.querySelector<HTMLElement>('[data-testid="slide-cropped-picture"] img');
    expect(img && [img.style.left, img.style.top, img.style.width, img.style.height]).toEqual(["0%", "0%", "200%", "125%"]);
    act(() => root.unmount());
  });
});

describe("list labels", () => {
  it("a label keeps the size and colour the file gave it; one without takes its text's", () => {
    const box = el("b", 0, 0, 300, 100, {
      text: "Small\nPlain",
      paragraphs: [
        { level: 0, bullet: "●", numbering: null, labelScale: 0.45, labelColor: "#c00000" },
        { level: 0, bullet: "●", numbering: null },
      ],
    });
    const host = document.createElement("div");
    const root = createRoot(host);
    act(() => root.render(<ElementContent element={box} theme={deepSeaTheme()} scale={2} interactive={false} flags={{ primary: false } as ElementFlags} handlers={{} as ElementHandlers} />));
    const labels = [...host.querySelectorAll<HTMLElement>('[data-testid="slide-bullet"]')];
    expect(labels.map((l) => [l.style.fontSize, l.style.color])).toEqual([
      ["0.45em", "rgb(192, 0, 0)"],
      ["", ""],
    ]);
    act(() => root.unmount());
  });
});

describe("paragraph room and flips", () => {
  function drawn(element: ReturnType<typeof el>, scale = 1): HTMLElement {
    const host = document.createElement("div");
    const root = createRoot(host);
    act(() => root.render(<ElementContent element={element} theme={deepSeaTheme()} scale={scale} interactive={false} flags={{ primary: false } as ElementFlags} handlers={{} as ElementHandlers} />));
    return host;
  }

  it.each([
    ["plain", undefined, "slide-spaced-text"],
    ["listed", [{ level: 0, bullet: "•", numbering: null }], "slide-listed-text"],
  ] as const)("%s paragraphs stand the room below one and above the next apart, at the stage's scale", (_n, paragraphs, testId) => {
    const box = el("b", 0, 0, 400, 200, { text: "Top\nNext\nLast", paragraphs: paragraphs ? [...paragraphs] : null });
    box.style = { ...box.style, spaceBeforePt: 6, spaceAfterPt: 12 };
    const lines = [...drawn(box, 0.5).querySelectorAll<HTMLElement>(`[data-testid="${testId}"] > div`)];
    expect(lines.map((l) => l.style.paddingTop)).toEqual(["", "9px", "9px"]);
  });

  it("text without room between its paragraphs stays one run of text", () => {
    expect(drawn(el("b", 0, 0, 400, 200, { text: "Top\nNext" })).querySelector('[data-testid="slide-spaced-text"]')).toBeNull();
  });

  it.each([
    [true, false, "scale(-1, 1)"],
    [false, true, "scale(1, -1)"],
    [false, false, ""],
  ])("an arrow flipped %s / %s draws mirrored (%s), its text not", (flipH, flipV, transform) => {
    const arrow = el("a", 0, 0, 100, 50, { kind: "shape", shape: "arrowRight", text: "Go" });
    arrow.style = { ...arrow.style, flipH, flipV };
    const host = drawn(arrow);
    expect(host.querySelector<HTMLElement>('[data-testid="slide-shape-drawing"]')!.style.transform).toBe(transform);
    const text = [...host.querySelectorAll<HTMLElement>("div")].find((d) => d.textContent === "Go")!;
    for (let at: HTMLElement | null = text; at !== null && at !== host; at = at.parentElement) expect(at.style.transform).toBe("");
  });

  it("a flipped picture draws mirrored", () => {
    const picture = el("p", 0, 0, 100, 50, { kind: "image", imageDataUrl: "data:image/png;base64,AAAA" });
    picture.style = { ...picture.style, flipH: true };
    expect(drawn(picture).querySelector("img")!.style.transform).toBe("scale(-1, 1)");
  });
});
