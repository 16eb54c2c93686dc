import { describe, expect, test } from "vitest";
import { EditorState, Plugin, TextSelection, type Transaction } from "prosemirror-state";
import { writerSchema as schema } from "../schema/schema";
import { shellField, shellKey, WHOLE } from "./block_shells";

const para = (t: string) => schema.node("paragraph", null, t ? [schema.text(t)] : []);

function start(count: number, window: { from: number; to: number }): EditorState {
  const doc = schema.node("doc", null, Array.from({ length: count }, (_, i) => para(`b${i}`)));
  return EditorState.create({ doc, plugins: [new Plugin({ key: shellKey, state: shellField(() => window) })] });
}

/** Start offsets of the top-level blocks at `indices`. */
function offsets(state: EditorState, indices: number[]): number[] {
  const at: number[] = [];
  state.doc.forEach((_, offset, i) => {
    if (indices.includes(i)) at.push(offset);
  });
  return at;
}

const marked = (state: EditorState) =>
  shellKey
    .getState(state)!
    .set.find()
    .filter((d) => d.spec[WHOLE])
    .map((d) => d.from);

const blockStart = (state: EditorState, index: number) => offsets(state, [index])[0];
const range = (from: number, to: number) => Array.from({ length: Math.max(0, to - from) }, (_, i) => from + i);

describe("the blocks drawn whole", () => {
  // Window [4, 8) of 12 blocks: after each change the marks stand on the blocks at those indices.
  const cases: [string, (s: EditorState) => Transaction][] = [
    ["typing inside the window", (s) => s.tr.insertText("x", blockStart(s, 5) + 2)],
    ["typing before the window", (s) => s.tr.insertText("xyz", blockStart(s, 0) + 1)],
    ["a block in the window replaced whole", (s) => s.tr.replaceWith(blockStart(s, 6), blockStart(s, 7), para("new"))],
    ["a block before the window deleted", (s) => s.tr.delete(blockStart(s, 1), blockStart(s, 2))],
    ["a block inserted at the start", (s) => s.tr.insert(0, para("first"))],
    [
      "a block after the window moved before it",
      (s) => {
        const node = s.doc.child(9);
        return s.tr.delete(blockStart(s, 9), blockStart(s, 10)).insert(blockStart(s, 2), node);
      },
    ],
    ["Enter inside the window", (s) => s.tr.split(blockStart(s, 5) + 2)],
    ["two blocks joined across the window's edge", (s) => s.tr.join(blockStart(s, 8))],
    ["a block turned into a heading", (s) => s.tr.setBlockType(blockStart(s, 4) + 1, blockStart(s, 4) + 2, schema.nodes.heading, { level: 2 })],
    ["all but two blocks deleted", (s) => s.tr.delete(blockStart(s, 2), s.doc.content.size)],
  ];
  test.each(cases)("%s", (_, change) => {
    const state = start(12, { from: 4, to: 8 });
    expect(marked(state)).toEqual(offsets(state, range(4, 8)));
    const next = state.apply(change(state));
    expect(marked(next)).toEqual(offsets(next, range(4, Math.min(8, next.doc.childCount))));
  });

  test("a new window marks its blocks; none marks nothing; a selection change keeps the marks", () => {
    const state = start(12, { from: 0, to: 3 });
    const moved = state.apply(state.tr.setMeta(shellKey, { window: { from: 9, to: 12 } }));
    expect(marked(moved)).toEqual(offsets(moved, [9, 10, 11]));
    const none = moved.apply(moved.tr.setMeta(shellKey, { window: null }));
    expect(marked(none)).toEqual([]);
    expect(shellKey.getState(none.apply(none.tr.insertText("x", 1)))!.window).toBeNull();
    const selected = moved.apply(moved.tr.setSelection(TextSelection.create(moved.doc, 2)));
    expect(shellKey.getState(selected)).toBe(shellKey.getState(moved));
  });
});
