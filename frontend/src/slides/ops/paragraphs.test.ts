import { describe, expect, it } from "vitest";
import type { SlideParagraph } from "../../model";
import { carryParagraphs, listedLines } from "./paragraphs";

const bullet = (level: number, b = "•"): SlideParagraph => ({ level, bullet: b, numbering: null });
const num = (level: number, scheme = "arabicPeriod"): SlideParagraph => ({ level, bullet: null, numbering: scheme });
const plain: SlideParagraph = { level: 0, bullet: null, numbering: null };

describe("listedLines", () => {
  it.each([
    ["bullets keep their level", "a\nb", [bullet(0), bullet(1, "–")], [["•", 0], ["–", 1]]],
    ["numbers count on through deeper lines", "a\nb\nc", [num(0), bullet(1), num(0)], [["1.", 0], ["•", 1], ["2.", 0]]],
    ["a plain line restarts the count", "a\nb\nc", [num(0), plain, num(0)], [["1.", 0], [null, 0], ["1.", 0]]],
    ["schemes", "a\nb\nc\nd", [num(0, "romanUcPeriod"), num(0, "romanUcPeriod"), num(1, "alphaLcParenR"), num(1, "alphaLcParenBoth")], [["I.", 0], ["II.", 0], ["a)", 1], ["(b)", 1]]],
    ["lines past the list are plain", "a\nb", [bullet(0)], [["•", 0], [null, 0]]],
    ["a list counts from its first line's start, a later start does not restart it", "a\nb\nc\nd", [{ ...num(0), start: 5 }, { ...num(0), start: 9 }, plain, { ...num(0, "alphaUcPeriod"), start: 3 }], [["5.", 0], ["6.", 0], [null, 0], ["C.", 0]]],
  ] as const)("%s", (_name, text, paragraphs, want) => {
    expect(listedLines(text, [...paragraphs]).map((l) => [l.label, l.level])).toEqual(want);
  });
});

describe("listed line indents", () => {
  it.each([
    ["a labelled line steps one level past its label", bullet(1), [51, 25.5]],
    ["a plain line of a level", { ...plain, level: 2 }, [51, 51]],
    ["the file's indent and hang", { ...bullet(0), indentPt: 54, hangPt: 18 }, [54, 36]],
    ["a hang wider than the indent stops at the edge", { ...bullet(0), indentPt: 10, hangPt: 30 }, [10, 0]],
    ["an indent without a hang hangs one step", { ...bullet(0), indentPt: 40 }, [40, 14.5]],
  ] as const)("%s", (_name, p, want) => {
    const [line] = listedLines("a", [p]);
    expect([line.textIndent, line.labelIndent]).toEqual(want);
  });
});

describe("carryParagraphs", () => {
  const list = [bullet(0), bullet(1)];
  it.each([
    ["a line typed after a bullet takes its bullet and level", "A\nB", "A\nB\nC", [bullet(0), bullet(1), bullet(1)]],
    ["a line split in two keeps the listing on both halves", "A\nBC", "A\nB\nC", [bullet(0), bullet(1), bullet(1)]],
    ["typing inside a line keeps it", "A\nB", "Ax\nB", [bullet(0), bullet(1)]],
    ["a removed line takes its listing with it", "A\nB", "B", [bullet(1)]],
  ] as const)("%s", (_name, prev, next, want) => {
    expect(carryParagraphs(prev, next, list)).toEqual(want);
  });

  it("leaves plain text alone", () => {
    expect(carryParagraphs("a", "a\nb", null)).toBeNull();
  });
});
