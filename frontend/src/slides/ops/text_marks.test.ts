import { describe, expect, it } from "vitest";
import type { SlideTextMark } from "../../model";
import { carryMarks, markedLines } from "./text_marks";

const green = (start: number, end: number): SlideTextMark => ({ start, end, highlight: "#98fb98" });

describe("markedLines", () => {
  it("cuts lines where marks begin and end, counting code points", () => {
    expect(markedLines("a😀bc\nde", [green(1, 6)])).toEqual([
      [
        { text: "a", highlight: null },
        { text: "😀bc", highlight: "#98fb98" },
      ],
      [
        { text: "d", highlight: "#98fb98" },
        { text: "e", highlight: null },
      ],
    ]);
    expect(markedLines("x\n\ny", null)).toEqual([[{ text: "x", highlight: null }], [], [{ text: "y", highlight: null }]]);
  });

  it("keeps a mark's own look and link with its words, apart from a neighbour of another look", () => {
    const big: SlideTextMark = { start: 0, end: 2, highlight: "", fontSizePt: 40 };
    const link: SlideTextMark = { start: 2, end: 4, highlight: "", link: "https://example.org/" };
    const highlightOnly: SlideTextMark = { start: 4, end: 5, highlight: "" };
    expect(markedLines("abcdef", [big, link, highlightOnly])).toEqual([
      [
        { text: "ab", highlight: null, look: big },
        { text: "cd", highlight: null, look: link },
        { text: "ef", highlight: null },
      ],
    ]);
  });
});

describe("carryMarks", () => {
  // "Plain pale green words": the mark covers "pale green" (6 to 16).
  const text = "Plain pale green words";
  it.each([
    ["typing inside the mark widens it", "Plain pale xgreen words", [green(6, 17)]],
    ["typing just before it moves it", "Plain Xpale green words", [green(7, 17)]],
    ["typing just after it leaves it", "Plain pale greenX words", [green(6, 16)]],
    ["typing before the text moves it", "Oh Plain pale green words", [green(9, 19)]],
    ["deleting its end shortens it", "Plain pale grds", [green(6, 13)]],
    ["deleting its start shortens it", "Plain reen words", [green(6, 10)]],
    ["deleting it drops it", "Plain  words", null],
  ] as const)("%s", (_name, next, want) => {
    expect(carryMarks(text, next, [green(6, 16)])).toEqual(want);
  });
});
