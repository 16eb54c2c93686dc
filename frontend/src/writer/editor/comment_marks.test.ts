import { expect, test } from "vitest";
import type { WriterComment } from "../../model";
import { br, p, text } from "../convert/convert_fixtures";
import { toEditorDoc } from "../convert/to_editor";
import { commentRanges } from "./comment_marks";

const comment = (id: string, quote: string, occurrence = 0, resolved = false): WriterComment => ({
  id, author: "A", createdAt: "", quote, text: "note", resolved, occurrence,
});

test("a comment marks its occurrence of its words; resolved and empty ones mark nothing", () => {
  const doc = toEditorDoc({ blocks: [p(text("the cat and the cat")), p(text("the dog"), br, text("runs"))] });
  const ranges = commentRanges(doc, [comment("a", "cat", 1), comment("b", "the dog runs"), comment("c", "cat", 0, true), comment("d", " "), comment("e", "bird")]);
  const words = ranges.map((r) => [r.id, doc.textBetween(r.from, r.to, "", " ")]);
  expect(words).toEqual([
    ["a", "cat"],
    ["b", "the dog runs"],
  ]);
  // The second "cat", not the first.
  expect(ranges[0].from).toBe(1 + "the cat and the ".length);
});
