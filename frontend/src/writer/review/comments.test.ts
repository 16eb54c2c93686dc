import { describe, expect, test } from "vitest";
import type { WriterComment } from "../../model";
import { writerSchema } from "../schema/schema";
import { commentLine, commentsMarkdown, deleteComment, newComment, quoteOccurrence, setAllResolved, toggleResolved } from "./comments";

const c = (over: Partial<WriterComment>): WriterComment => ({ id: "cmt-1", author: "Ada", createdAt: "", quote: "", text: "ok", resolved: false, ...over });

describe("comment records", () => {
  test("a new comment: trimmed text, author fallback, ISO time, and an id with a random tail", () => {
    const now = Date.UTC(2026, 0, 2, 3, 4, 5, 6);
    const a = newComment("  Look here  ", "two paras", "", now)!;
    expect(a).toMatchObject({ author: "Velmora", createdAt: "2026-01-02T03:04:05.006Z", quote: "two paras", text: "Look here", resolved: false });
    expect(a.id).toMatch(new RegExp(`^cmt-${now}-[0-9a-z]{4}$`));
    expect(newComment("x", "", "Zeynep", now)!.author).toBe("Zeynep");
    expect(newComment("   \n ", "q", "A", now)).toBeNull();
    // Two comments within one millisecond: deleting one keeps the other.
    const ids = new Set(Array.from({ length: 50 }, () => newComment("x", "", "", now)!.id));
    expect(ids.size).toBeGreaterThan(45);
    const b = newComment("y", "", "", now)!;
    expect(deleteComment([a, b], b.id)).toEqual([a]);
  });

  test("toggling one and resolving or reopening all report how many changed", () => {
    const list = [c({ id: "a" }), c({ id: "b", resolved: true })];
    expect(toggleResolved(list, "a").map((x) => x.resolved)).toEqual([true, true]);
    expect(setAllResolved(list, true)).toMatchObject({ count: 1, comments: [{ resolved: true }, { resolved: true }] });
    expect(setAllResolved(list, false).count).toBe(1);
    expect(setAllResolved([c({ resolved: true })], true).count).toBe(0);
  });
});

describe("Markdown lines", () => {
  test.each([
    ["open, no quote", c({}), "- [ ] **Ada**: ok"],
    ["resolved with a quote whose white space folds", c({ resolved: true, quote: "  a \n\t b " }), '- [x] **Ada** ("a b"): ok'],
    ["a quote of white space only still shows its empty brackets", c({ quote: "  " }), '- [ ] **Ada** (""): ok'],
    ["markup goes out as written", c({ author: "<b>x</b>", text: "**bold** [l](javascript:1)" }), "- [ ] **<b>x</b>**: **bold** [l](javascript:1)"],
  ])("%s", (_name, comment, line) => {
    expect(commentLine(comment)).toBe(line);
  });

  test("lines join with a line feed and no trailing one", () => {
    expect(commentsMarkdown([c({ text: "1" }), c({ text: "2" })])).toBe("- [ ] **Ada**: 1\n- [ ] **Ada**: 2");
  });

  // The text the files' writers search: "Total revenue up. Total revenue x Total  aaa" (a line
  // break reads as a space; the code block is no paragraph).
  const s = writerSchema;
  const doc = s.node("doc", null, [
    s.node("heading", { level: 1 }, [s.text("Total revenue up.")]),
    s.node("code_block", null, [s.text("Total revenue")]),
    s.node("paragraph", null, [s.text("Total revenue x Total"), s.node("hard_break"), s.text("aaa")]),
  ]);
  // Positions: the heading's text starts at 1; the paragraph's (after the heading of 19 and the
  // code block of 15) at 35; "aaa" after the break at 35 + 21 + 1.
  test.each([
    ["the first occurrence", 1, "Total revenue", 0],
    ["a later paragraph's occurrence, the code block's not counted", 35, "Total revenue", 1],
    ["a quote over the line break", 51, "Total aaa", 0],
    ["overlapping matches count", 58, "aa", 1],
    ["a quote that does not occur before the selection", 1, "nowhere", 0],
  ])("a selection on %s", (_name, from, quote, expected) => {
    expect(quoteOccurrence(doc, from, quote)).toBe(expected);
  });
  test("a new comment carries its occurrence", () => {
    expect(newComment("x", "q", "", 0, 2)!.occurrence).toBe(2);
  });
});
