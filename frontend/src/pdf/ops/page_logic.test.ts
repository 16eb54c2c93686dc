import { describe, expect, it } from "vitest";
import { parsePageRange } from "./page_range";
import { joinTextItems, searchPageTexts, searchRuns } from "./page_text";
import { annotatedPages, clampPage, keepRecent, MAX_CANVAS_PIXELS, parsePageField, pixelRatio, rotateBy, stepAnnotatedPage, wheelTurn, zoomIn, zoomOut } from "./view_math";
import { isSafeLink, linkBox, fieldFromWidget } from "./page_items";
import type { PageFrame } from "./page_space";
import { bookmarkLines, walkOutline, type OutlineNode } from "./outline";
import type { PdfAnnotation } from "../../model";

describe("parsePageRange", () => {
  it.each([
    ["1-3, 5", 4, [1, 2, 3]],
    ["5-2", 9, [2, 3, 4, 5]],
    ["0-99", 3, [1, 2, 3]],
    [" 2 ;; 4 ,, 9", 5, [2, 4]],
    ["2 - 3", 5, [2, 3]],
    ["abc, -1, 1.5, 3-", 5, []],
    ["1-3", 0, []],
    ["1", -2, []],
    ["", 5, []],
  ])("%j of %d pages", (text, count, pages) => {
    expect([...parsePageRange(text, count)].sort((a, b) => a - b)).toEqual(pages);
  });
});

describe("page texts and search", () => {
  it("joins non-blank items with single spaces", () => {
    expect(joinTextItems([{ str: "  Hello " }, { str: "  " }, {}, { str: "world\n\tand" }, { str: 5 }])).toBe("Hello world and");
    expect(joinTextItems([])).toBe("");
  });

  it("gives one hit per page, case-insensitive, with cut ends marked", () => {
    const long = "x".repeat(40) + "ABC middle abc" + "y".repeat(50);
    const hits = searchPageTexts(["nothing here", long, "abc"], " abc ");
    expect(hits.map((h) => h.page)).toEqual([2, 3]);
    expect(hits[0].snippet).toBe("…" + "x".repeat(28) + "ABC middle abc" + "y".repeat(25) + "…");
    expect(hits[1].snippet).toBe("abc");
    expect(searchPageTexts(["abc"], "   ")).toEqual([]);
  });

  // The runs marked on the page are where the search found the query, item by item.
  it.each([
    ["one word inside an item", [{ str: "Public records" }], "RECORD", [[[0, 7, 13]]]],
    ["every place on the page", [{ str: "ab ab" }, { str: "xab" }], "ab", [[[0, 0, 2]], [[0, 3, 5]], [[1, 1, 3]]]],
    ["a phrase across items and a blank item", [{ str: "the  harbour" }, { str: " " }, { str: "office hours" }], "harbour   office", [[[0, 5, 12], [2, 0, 6]]]],
    ["a dotted capital keeps later places", [{ str: "İzmir ve izmir" }], "izmir", [[[0, 9, 14]]]],
    ["nothing for a blank query", [{ str: "abc" }], "  ", []],
  ])("marks %s", (_name, items, query, runs) => {
    expect(searchRuns(items, query).map((place) => place.map((r) => [r.item, r.start, r.end]))).toEqual(runs);
    // Every run marked is found by the search too.
    if (runs.length > 0) expect(searchPageTexts([joinTextItems(items)], query)).toHaveLength(1);
  });
});

describe("view maths", () => {
  it.each([
    [zoomOut(0.7), 0.6],
    [zoomOut(0.6), 0.6],
    [zoomOut(0.6, 0.5), 0.5],
    [zoomIn(2.3), 2.4],
    [zoomIn(1.15), 1.3],
  ])("zoom step %d gives %d", (got, want) => expect(got).toBe(want));

  it.each([
    ["3", 5, 3],
    [" 5 ", 5, 5],
    ["6", 5, null],
    ["0", 5, null],
    ["2.5", 5, null],
    ["-1", 5, null],
    ["", 5, null],
  ])("page field %j of %d", (text, total, want) => expect(parsePageField(text, total)).toBe(want));

  it("clamps pages and turns rotations", () => {
    expect([clampPage(0, 5), clampPage(9, 5), clampPage(Number.NaN, 5), clampPage(3, 0)]).toEqual([1, 5, 1, 1]);
    expect([rotateBy(270, 90), rotateBy(0, 270), rotateBy(90, 270)]).toEqual([0, 270, 0]);
  });

  it("steps through annotated pages with wrap-around, ignoring pages out of range", () => {
    const ann = (pageIndex: number) => ({ pageIndex }) as PdfAnnotation;
    const pages = annotatedPages([ann(4), ann(1), ann(4), ann(20)], 6);
    expect(pages).toEqual([2, 5]);
    expect(stepAnnotatedPage(pages, 2, true)).toBe(5);
    expect(stepAnnotatedPage(pages, 5, true)).toBe(2);
    expect(stepAnnotatedPage(pages, 2, false)).toBe(5);
    expect(stepAnnotatedPage(pages, 4, false)).toBe(2);
    expect(stepAnnotatedPage([], 1, true)).toBeNull();
  });
});

describe("links and fields", () => {
  const viewport: PageFrame = { view: [0, 0, 600, 800], pageRotation: 0, viewRotation: 0, zoom: 1 };
  it.each([
    ["https://example.org", true],
    ["  HTTP://x.test ", true],
    ["mailto:a@b.c", true],
    ["javascript:alert(1)", false],
    ["https://ok\njavascript:x", false],
    ["file:///etc/passwd", false],
    [undefined, false],
  ])("link %j safe: %s", (url, safe) => expect(isSafeLink(url)).toBe(safe));

  it("drops links under 4 px and malformed rectangles", () => {
    expect(linkBox([10, 10, 110, 13], viewport)).toBeNull();
    expect(linkBox([10, 10, 110, 14], viewport)).toEqual({ left: 10, top: 786, width: 100, height: 4 });
    expect(linkBox([1, 2, 3], viewport)).toBeNull();
    expect(linkBox([0, 0, Number.NaN, 5], viewport)).toBeNull();
  });

  it("keeps text fields and check boxes of at least 10 px with clamped fractions", () => {
    const text = fieldFromWidget({ fieldType: "Tx", fieldName: "name", rect: [594, 0, 600, 20] }, 2, 1, viewport);
    expect(text).toBeNull();
    const f = fieldFromWidget({ fieldType: "Tx", fieldName: "", id: "7R", rect: [595, 0, 607, 799.5] }, 2, 1, viewport)!;
    expect(f).toMatchObject({ id: "2:7R", name: "Field 1", kind: "text", xNorm: 0.98, wNorm: 0.03 });
    expect(fieldFromWidget({ fieldType: "Btn", checkBox: true, fieldName: "ok", rect: [0, 0, 12, 12] }, 1, 3, viewport)?.kind).toBe("checkbox");
    expect(fieldFromWidget({ fieldType: "Btn", radioButton: true, rect: [0, 0, 12, 12] }, 1, 3, viewport)).toBeNull();
  });
});

describe("canvas bound and continuous layout", () => {
  it("caps the pixel ratio at 2 and the canvas at the pixel bound", () => {
    expect(pixelRatio(600, 800, 3)).toBe(2);
    expect(pixelRatio(600, 800, 0)).toBe(1);
    const r = pixelRatio(5000, 7000, 2);
    expect(5000 * 7000 * r * r).toBeLessThanOrEqual(MAX_CANVAS_PIXELS + 1);
  });

  it("keeps the most recently seen pages, newest first, within the bound", () => {
    expect(keepRecent([1, 2, 3], [7, 2], 4)).toEqual([7, 2, 1, 3]);
    const many = keepRecent(Array.from({ length: 30 }, (_, i) => i + 1), [400]);
    expect(many).toHaveLength(30);
    expect(many[0]).toBe(400);
    expect(many).not.toContain(30);
  });
});

describe("walkOutline", () => {
  it("lists titled items depth-first with page 1 when a destination fails", async () => {
    const nodes: OutlineNode[] = [
      { title: " Intro ", dest: 2, items: [{ title: "Child", dest: "bad" }, { title: "  ", dest: 3 }] },
      { title: "End", dest: 4 },
    ];
    const got = await walkOutline(nodes, async (d) => {
      if (typeof d !== "number") throw new Error("unresolved");
      return d;
    });
    expect(got).toEqual([
      { id: "bm-1-2", title: "Intro", page: 2, level: 0 },
      { id: "bm-2-1", title: "Child", page: 1, level: 1 },
      { id: "bm-4-4", title: "End", page: 4, level: 0 },
    ]);
  });

  it("stops adding children once 120 entries are listed", async () => {
    const children = Array.from({ length: 130 }, (_, i) => ({ title: `c${i}`, dest: 1 }));
    const got = await walkOutline([{ title: "top", dest: 1, items: children }, { title: "next", dest: 2 }], async (d) => d as number);
    expect(got).toHaveLength(121);
    expect(got[119].title).toBe("c118");
    expect(got[120]).toMatchObject({ title: "next", level: 0 });
  });

  it("copies as a list indented two spaces a level, at most four levels deep", () => {
    const at = (level: number, title: string, page: number) => ({ id: title, title, page, level });
    expect(bookmarkLines([at(0, "A", 1), at(1, "B", 2), at(6, "Deep", 9)])).toBe("- A (P1)\n  - B (P2)\n        - Deep (P9)");
  });
});

describe("wheel past a page's edge", () => {
  it.each([
    ["a notch down at the end turns forward", 0, 100, false, true, { turn: 1, pending: 0 }],
    ["a notch up at the start turns back", 0, -100, true, false, { turn: -1, pending: 0 }],
    ["a notch inside the page scrolls it", 0, 100, false, false, { turn: 0, pending: 0 }],
    ["up at the end scrolls back into the page", 60, -100, false, true, { turn: 0, pending: 0 }],
    ["small pushes gather", 40, 40, false, true, { turn: 0, pending: 80 }],
    ["and turn once they make a notch", 80, 40, false, true, { turn: 1, pending: 0 }],
    ["a push the other way starts over", -80, 40, true, true, { turn: 0, pending: 40 }],
    ["a page that fits turns both ways", 0, -120, true, true, { turn: -1, pending: 0 }],
  ] as const)("%s", (_name, pending, deltaY, atStart, atEnd, want) => {
    expect(wheelTurn(pending, deltaY, atStart, atEnd)).toEqual(want);
  });
});
