import { describe, expect, it } from "vitest";
import type { PdfAnnotation } from "../../model";
import {
  blankCard,
  cardLabel,
  duplicateCard,
  extractTitle,
  hasPdfHeader,
  initialCards,
  keepsStructure,
  moveCard,
  quickSelect,
  rebuildPages,
  remapAnnotations,
  rotateCard,
  selectRange,
  type OrganizerCard,
} from "./organizer_logic";

const cards5 = () => initialCards(5, "R.pdf", new Map([[2, "data:thumb2"]]));
const positions = (cs: OrganizerCard[]) => cs.map((c) => c.sourcePageNum);
const checked = (cs: OrganizerCard[]) => cs.flatMap((c, i) => (c.checked ? [i + 1] : []));

function ann(pageIndex: number, over: Partial<PdfAnnotation> = {}): PdfAnnotation {
  return {
    id: `a${pageIndex}`,
    pageIndex,
    kind: "highlight",
    xNorm: 0.1,
    yNorm: 0.2,
    widthNorm: 0.3,
    heightNorm: 0.05,
    color: "#fde047",
    text: null,
    imageDataUrl: null,
    points: null,
    author: "A",
    createdAt: "2026-01-01T00:00:00.000Z",
    ...over,
  };
}

describe("organizer cards", () => {
  it("start one per page with the view's thumbnails, at least one", () => {
    const cs = cards5();
    expect(cs.map((c) => c.uid)).toEqual(["orig-1", "orig-2", "orig-3", "orig-4", "orig-5"]);
    expect(cs[1].thumbUrl).toBe("data:thumb2");
    expect(cs[0].thumbUrl).toBeNull();
    expect(initialCards(0, "x", new Map())).toHaveLength(1);
  });

  it.each([
    ["up from the middle", 2, -1, [1, 3, 2, 4, 5]],
    ["down from the middle", 2, 1, [1, 2, 4, 3, 5]],
    ["up at the top stays", 0, -1, [1, 2, 3, 4, 5]],
    ["down at the bottom stays", 4, 1, [1, 2, 3, 4, 5]],
  ] as const)("move %s", (_name, index, delta, want) => {
    expect(positions(moveCard(cards5(), index, delta))).toEqual(want);
  });

  it("rotate wraps at 360, duplicate lands unchecked right after its card", () => {
    expect(rotateCard(rotateCard(rotateCard(rotateCard(cards5()[0])))).rotation).toBe(0);
    expect(rotateCard(cards5()[0], -90).rotation).toBe(270);
    const withChecked = cards5().map((c) => ({ ...c, checked: true }));
    const dup = duplicateCard(withChecked, 1, 1700000000000);
    expect(positions(dup)).toEqual([1, 2, 2, 3, 4, 5]);
    expect(dup[2].checked).toBe(false);
    expect(dup[2].uid).toMatch(/^dup-1700000000000-[0-9a-z]{4}$/);
  });

  it.each([
    ["all", (cs: OrganizerCard[]) => quickSelect(cs, "all"), [1, 2, 3, 4, 5]],
    ["odd", (cs: OrganizerCard[]) => quickSelect(cs, "odd"), [1, 3, 5]],
    ["even", (cs: OrganizerCard[]) => quickSelect(cs, "even"), [2, 4]],
    ["clear", (cs: OrganizerCard[]) => quickSelect(quickSelect(cs, "all"), "clear"), []],
    ["range 4-2", (cs: OrganizerCard[]) => selectRange(cs, "4-2"), [2, 3, 4]],
    ["range replaces the selection", (cs: OrganizerCard[]) => selectRange(quickSelect(cs, "all"), "5, 9"), [5]],
  ] as const)("selection %s", (_name, select, want) => {
    expect(checked(select(cards5()))).toEqual(want);
  });
});

describe("rebuild request and annotations", () => {
  const page = (sourcePageNum: number, source = 0) => ({ source, sourcePageNum, blank: false });
  it.each([
    ["every page, reordered", [page(2), page(1), page(3)], true],
    ["a page dropped", [page(1), page(3)], false],
    ["a page repeated in place of another", [page(1), page(1), page(3)], false],
    ["a blank page added", [page(1), page(2), page(3), { source: -1, sourcePageNum: 0, blank: true }], false],
    ["a page of another file added", [page(1), page(2), page(3), page(1, 1)], false],
  ])("keeps the tags' structure with %s: %s", (_name, cards, keeps) => {
    expect(keepsStructure(cards, 3)).toBe(keeps);
  });

  it("lists source pages with their rotation and blank pages with A4 size", () => {
    const cs = [rotateCard(cards5()[2]), blankCard(1, 5, "Blank"), { ...cards5()[0], source: 1 }];
    expect(rebuildPages(cs)).toEqual([
      { source: 0, page: 3, rotation: 90 },
      { blank: true, widthPt: 595, heightPt: 842 },
      { source: 1, page: 1, rotation: 0 },
    ]);
  });

  it("moves annotations to the first card of their page, turns them with it and drops the rest", () => {
    const base = cards5();
    // New order: page 3 turned 90°, page 1, page 3 again, page 5 turned 180°; pages 2 and 4 go.
    const cs = [rotateCard(base[2]), base[0], { ...base[2], uid: "dup" }, rotateCard(base[4], 180)];
    const list = [
      ann(0),
      ann(1),
      ann(2),
      ann(4, { kind: "ink", points: [[0.1, 0.2], [0.5, 0.6]] }),
      ann(2, { kind: "signature", id: "seal" }),
    ];
    const out = remapAnnotations(list, cs);
    expect(out.map((a) => [a.id, a.pageIndex])).toEqual([
      ["a0", 1],
      ["a2", 0],
      ["a4", 3],
    ]);
    expect([out[0].xNorm, out[0].yNorm, out[0].widthNorm, out[0].heightNorm].map((v) => v.toFixed(6))).toEqual(["0.100000", "0.200000", "0.300000", "0.050000"]);
    // 90° clockwise: the box's left edge becomes its top, measured from the right.
    expect(out[1].xNorm).toBeCloseTo(0.75);
    expect(out[1].yNorm).toBeCloseTo(0.1);
    expect(out[1].widthNorm).toBeCloseTo(0.05);
    expect(out[1].heightNorm).toBeCloseTo(0.3);
    expect(out[2].points?.[0][0]).toBeCloseTo(0.9);
    expect(out[2].points?.[0][1]).toBeCloseTo(0.8);
  });

  it("names extracted files and checks the PDF header", () => {
    expect(extractTitle("Report.PDF", 2)).toBe("Report (2p).pdf");
    expect(extractTitle("", 1)).toBe("document (1p).pdf");
    // As readers look for it: anywhere in the first kilobyte.
    const cases: [string, boolean][] = [
      ["%PDF-1.7\n", true],
      [" %PDF-1.7", true],
      ["x".repeat(1023) + "%PDF-1.7", true],
      ["x".repeat(1024) + "%PDF-1.7", false],
      ["%PDF", false],
      ["", false],
    ];
    for (const [text, found] of cases) expect(hasPdfHeader(new TextEncoder().encode(text)), text.slice(0, 12)).toBe(found);
  });
});

describe("card names", () => {
  it("name the page each card shows, not its place", () => {
    const moved = moveCard(cards5(), 4, -1);
    const merged = { ...initialCards(1, "Ek.pdf", new Map())[0], source: 1, sourcePageNum: 2 };
    expect([...moved, merged, blankCard(0, 1, "Boş sayfa")].map(cardLabel)).toEqual(["P1", "P2", "P3", "P5", "P4", "Ek.pdf · P2", "Boş sayfa"]);
  });
});
