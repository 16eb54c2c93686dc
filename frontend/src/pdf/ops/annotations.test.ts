import { describe, expect, it } from "vitest";
import type { PdfAnnotation } from "../../model";
import {
  annotationClass,
  dragInView,
  duplicateOf,
  headerFooterAlign,
  inkStroke,
  movedBox,
  quickAnnotation,
  resizedBox,
  shownText,
  textStamp,
  checklistLines,
} from "./annotations";

const at = new Date("2025-01-31T09:15:00.000Z");

describe("display classes", () => {
  it.each([
    ["highlight", "REDACT", "redaction", ""],
    ["highlight", "REDACTED", "highlight", "REDACTED"],
    ["stamp", "STAMP_WM:TASLAK", "watermark", "TASLAK"],
    ["stamp", "STAMP_BATES:DOC-0001", "bates", "DOC-0001"],
    ["stamp", "STAMP_HF:C:Page 1", "headerFooter", "Page 1"],
    ["stamp", "STAMP_PNUM:1 / 3", "pageNumber", "1 / 3"],
    ["stamp", "STAMP_IMG:", "imageStamp", ""],
    ["stamp", "STAMP_IMG:x", "textBox", "STAMP_IMG:x"],
    ["stamp", "STAMP:APPROVED", "textStamp", "APPROVED"],
    ["stamp", "Free text", "textBox", "Free text"],
    ["stamp", null, "textBox", ""],
    ["stickyNote", "note", "stickyNote", "note"],
    ["ink", null, "ink", ""],
    ["signature", "Signed", "seal", "Signed"],
  ] as const)("%s %j is %s", (kind, text, cls, shown) => {
    expect(annotationClass({ kind, text })).toBe(cls);
    expect(shownText({ kind, text })).toBe(shown);
  });

  it("aligns headers and footers by their letter", () => {
    expect(["STAMP_HF:C:x", "STAMP_HF:R:x", "STAMP_HF:L:x", "STAMP_HF:"].map(headerFooterAlign)).toEqual(["center", "right", "left", "left"]);
  });
});

describe("roles", () => {
  it("makes the quick roles with their fixed boxes, colours and ids", () => {
    const h = quickAnnotation("highlight", 2, "rgba(1, 2, 3, 0.5)", at);
    expect(h).toMatchObject({ id: `ann-${at.getTime()}`, pageIndex: 2, kind: "highlight", xNorm: 0.08, color: "rgba(1, 2, 3, 0.5)", text: null, author: "Velmora", createdAt: "2025-01-31T09:15:00.000Z" });
    expect(quickAnnotation("redaction", 0, "", at)).toMatchObject({ id: `redact-${at.getTime()}`, text: "REDACT", color: "#090d16" });
    expect(quickAnnotation("stickyNote", 0, "", at)).toMatchObject({ kind: "stickyNote", text: "", color: "#fef3c7" });
    expect(quickAnnotation("textBox", 0, "", at)).toMatchObject({ kind: "stamp", text: "", color: "#0e6785" });
    expect(textStamp("ONAYLANDI", "#059669", 1, at)).toMatchObject({ id: `stamp-${at.getTime()}`, text: "STAMP:ONAYLANDI", widthNorm: 0.28 });
  });

  it("drops an ink stroke of a single click and rounds and clamps points", () => {
    expect(inkStroke([[0.5, 0.5]], "#000", 0, at)).toBeNull();
    const ink = inkStroke([[0.123456, -1], [1.5, 0.33333]], "#000", 0, at)!;
    expect(ink.points).toEqual([[0.1235, 0], [1, 0.3333]]);
    expect([ink.xNorm, ink.yNorm, ink.widthNorm, ink.heightNorm]).toEqual([0, 0, 1, 1]);
  });

  it("duplicates onto the current page, shifted and kept on the page", () => {
    const a = { ...textStamp("X", "#000", 2, at), xNorm: 0.7, yNorm: 0.1, widthNorm: 0.28 } as PdfAnnotation;
    const d = duplicateOf(a, 4, at);
    expect(d.pageIndex).toBe(4);
    expect(d.xNorm).toBeCloseTo(0.72);
    expect(d.yNorm).toBeCloseTo(0.13);
    expect(d.id).toMatch(/^dup-\d+-[0-9a-z]{4}$/);
  });
});

describe("drag geometry", () => {
  const s = { x0: 0.5, y0: 0.5, w0: 0.3, h0: 0.1 };
  it.each([
    ["far right", movedBox(s, 2, 0), { xNorm: 0.7, yNorm: 0.5 }],
    ["far up-left", movedBox(s, -2, -2), { xNorm: 0, yNorm: 0 }],
    ["far down", movedBox(s, 0, 2), { xNorm: 0.5, yNorm: 0.9 }],
  ])("move %s", (_n, got, want) => {
    expect(got.xNorm).toBeCloseTo(want.xNorm);
    expect(got.yNorm).toBeCloseTo(want.yNorm);
  });

  it.each([
    ["shrink to the minimum", -1, -1, 0.04, 0.025],
    ["grow to the page edge", 1, 1, 0.5, 0.5],
  ])("resize %s", (_n, dx, dy, w, h) => {
    const got = resizedBox(s, dx, dy);
    expect(got.widthNorm).toBeCloseTo(w);
    expect(got.heightNorm).toBeCloseTo(h);
  });
});

describe("turned views", () => {
  it("moves a box with the pointer in the turned view", () => {
    const a = { xNorm: 0.1, yNorm: 0.2, widthNorm: 0.5, heightNorm: 0.05 };
    // Dragging right on a 90° view moves the box down the upright page.
    const moved = dragInView(a, "move", 0, 0.1, 90);
    expect(moved.xNorm).toBeCloseTo(0.2);
    expect(moved.yNorm).toBeCloseTo(0.2);
    const right = dragInView(a, "move", -0.1, 0, 90);
    expect(right.yNorm).toBeCloseTo(0.3);
    // Resizing keeps the minimum in the view's axes.
    const small = dragInView(a, "resize", -1, -1, 90);
    expect(small.widthNorm).toBeCloseTo(0.025);
    expect(small.heightNorm).toBeCloseTo(0.04);
    // At 0° drags act as on the page.
    expect(dragInView(a, "move", 2, 0, 0).xNorm).toBeCloseTo(0.5);
  });
});

describe("review checklist", () => {
  it("strips stamp prefixes, falls back to the kind and keeps one line each", () => {
    const list = [
      { ...textStamp("ONAY", "#000", 0, at) },
      { ...quickAnnotation("highlight", 2, "#fff", at) },
      { ...quickAnnotation("stickyNote", 1, "#fff", at), text: "two\nlines" },
      { ...quickAnnotation("textBox", 0, "#fff", at), text: "STAMP_HF:C:x" },
    ];
    expect(checklistLines(list)).toBe(
      "- [ ] P1 [STAMP]: ONAY\n- [ ] P3 [HIGHLIGHT]: highlight\n- [ ] P2 [STICKYNOTE]: two lines\n- [ ] P1 [STAMP]: STAMP_HF:C:x",
    );
  });
});
