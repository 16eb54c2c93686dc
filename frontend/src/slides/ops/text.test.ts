import { describe, expect, it } from "vitest";
import { changeCase, firstLink, layerName, toggleListMarkers } from "./text";
import { el } from "./test_deck";

describe("toggleListMarkers", () => {
  it.each([
    ["numbers a hyphen list, skipping blank lines", "- a\n\nb", "numbered", "1. a\n\n2. b"],
    ["numbering a numbered list removes the numbers", "1. a\n\n2. b", "numbered", "a\n\nb"],
    ["bulleting a bulleted list removes the bullets", "• a\n* b", "bullet", "a\nb"],
    ["bulleting mixed lines replaces the numbers", "1. a\nb", "bullet", "• a\n• b"],
    ["blank text stays", "  \n", "bullet", "  \n"],
  ] as const)("%s", (_n, text, kind, want) => {
    expect(toggleListMarkers(text, kind)).toBe(want);
  });
});

describe("changeCase", () => {
  it.each([
    ["Turkish title case", "istanbul ve izmir", "title", "tr-TR", "İstanbul Ve İzmir"],
    ["English title case", "istanbul ve izmir", "title", "en-US", "Istanbul Ve Izmir"],
    ["Turkish upper", "ılık iğne", "upper", "tr-TR", "ILIK İĞNE"],
    ["Turkish lower", "IŞIK İZ", "lower", "tr-TR", "ışık iz"],
    ["after a hyphen, slash, bracket or bullet", "a-b/c (d •e", "title", "en-US", "A-B/C (D •E"],
    ["empty", "", "upper", "en-US", ""],
  ] as const)("%s", (_n, text, mode, locale, want) => {
    expect(changeCase(text, mode, locale)).toBe(want);
  });
});

describe("firstLink and layer names", () => {
  it.each([
    ["See https://velmora.example/docs.", "https://velmora.example/docs"],
    ["mail: mailto:a@b.c;, then", "mailto:a@b.c"],
    ["no link here", null],
  ])("%s", (text, want) => {
    expect(firstLink(text)).toBe(want);
  });

  const t = (k: string) => ({ "slides.addTable": "Table", "slides.addChart": "Slide Chart", "slides.addImage": "Image" })[k] ?? k;
  it.each([
    ["first line cut to 26 characters", el("a", 0, 0, 1, 1, { text: "  " + "x".repeat(30) + "\nsecond" }), "x".repeat(26)],
    ["a cut never splits an emoji", el("a", 0, 0, 1, 1, { text: "😀".repeat(30) }), "😀".repeat(26)],
    ["nor a joined emoji or an accent", el("a", 0, 0, 1, 1, { text: "x".repeat(25) + "👩‍💻" + "e\u0301" }), "x".repeat(25) + "👩‍💻"],
    ["shape kind", el("a", 0, 0, 1, 1, { kind: "shape", shape: "star" }), "star"],
    ["table size", el("a", 0, 0, 1, 1, { kind: "table", table: [["a", "b", "c"], ["d", "e", "f"]] }), "Table (2×3)"],
    ["untitled chart", el("a", 0, 0, 1, 1, { kind: "chart", chart: { kind: "bar", title: "", labels: [], values: [] } }), "Slide Chart"],
    ["image", el("a", 0, 0, 1, 1, { kind: "image" }), "Image"],
  ])("%s", (_n, e, want) => {
    expect(layerName(e, t)).toBe(want);
  });
});
