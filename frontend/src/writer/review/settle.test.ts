import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { EditorState, TextSelection, type Transaction } from "prosemirror-state";
import { wrapIn, setBlockType } from "prosemirror-commands";
import { Slice, Fragment } from "prosemirror-model";
import type { WriterBlock } from "../../model";
import { cell, code, h, link, ol, p, quote, table, text, ul, br } from "../convert/convert_fixtures";
import { toEditorDoc } from "../convert/to_editor";
import { toWriterBlocks } from "../convert/to_writer";
import { joinKeepingTrackedMark, splitKeepingTrackedMark } from "../editor/keymap";
import { recordInsertions, revisionList } from "../editor/revisions";
import { followDocument } from "../editor/use_writer_view";
import { writerSchema } from "../schema/schema";
import { settleAll, settleOne } from "./settle";

const n = writerSchema.nodes;
const off = () => false;
const on = () => true;

function stateOf(blocks: WriterBlock[], from?: number, to?: number): EditorState {
  const state = EditorState.create({ doc: toEditorDoc({ blocks }) });
  if (from === undefined) return state;
  return state.apply(state.tr.setSelection(TextSelection.create(state.doc, from, to ?? from)));
}

/** Applies a transaction the way the editor's dispatch does while tracking is on. */
function tracked(state: EditorState, make: (s: EditorState) => Transaction | null): EditorState {
  const tr = make(state);
  if (!tr) return state;
  if (tr.docChanged) recordInsertions(tr);
  return state.apply(tr);
}

const commandTr = (command: (s: EditorState, d: (tr: Transaction) => void) => boolean) => (s: EditorState) => {
  let out: Transaction | null = null;
  command(s, (tr) => (out = tr));
  return out;
};

describe("recording insertions", () => {
  const para = [p(text("hello world"))];
  test.each<[string, WriterBlock[], number, number, (s: EditorState) => Transaction | null, { kind: string; text: string }[]]>([
    ["typing", para, 12, 12, (s) => s.tr.insertText("abc"), [{ kind: "ins", text: "abc" }]],
    [
      "paste of two paragraphs",
      para,
      12,
      12,
      (s) => s.tr.replaceSelection(new Slice(Fragment.from([n.paragraph.create(null, writerSchema.text("X")), n.paragraph.create(null, writerSchema.text("Y"))]), 1, 1)),
      [{ kind: "ins", text: "X" }, { kind: "ins", text: "Y" }],
    ],
    ["typing over a selected word removes it and marks the new text", para, 7, 12, (s) => s.tr.insertText("there"), [{ kind: "ins", text: "there" }]],
    ["wrap in a list marks nothing", para, 2, 2, commandTr(wrapIn(n.bullet_list)), []],
    ["heading change marks nothing", para, 2, 2, commandTr(setBlockType(n.heading, { level: 2 })), []],
    ["autocorrect replacing two characters", [p(text("a--"))], 4, 4, (s) => s.tr.insertText("—", 2, 4), [{ kind: "ins", text: "—" }]],
    [
      "slash insertion: the query goes and a rule and paragraph come",
      [p(text("ab/hr"))],
      6,
      6,
      (s) => s.tr.delete(3, 6).insert(4, [n.horizontal_rule.create(), n.paragraph.create(null, writerSchema.text("z"))]),
      [{ kind: "ins", text: "z" }],
    ],
    ["deleting plain text records nothing", para, 2, 4, (s) => s.tr.deleteSelection(), []],
    ["an insertion a later step removes again is not marked", para, 1, 1, (s) => s.tr.insertText("xyz", 1).delete(1, 4), []],
  ])("%s", (_name, blocks, from, to, make, expected) => {
    const after = tracked(stateOf(blocks, from, to), make);
    expect(revisionList(after.doc).map(({ kind, text }) => ({ kind, text }))).toEqual(expected);
  });

  test("Mark Deletion on an empty selection only holds the mark for the next typing, which becomes an insertion", () => {
    let s = stateOf([p(text("ab"))], 2);
    s = s.apply(s.tr.addStoredMark(writerSchema.marks.revision.create({ kind: "del" })));
    s = tracked(s, (x) => x.tr.insertText("q"));
    expect(revisionList(s.doc).map((e) => e.kind)).toEqual(["ins"]);
  });

  test("typing over a selection in table text keeps the row structure", () => {
    const blocks = [table({ cells: [cell([p(text("one"))]), cell([p(text("two"))])], isHeader: false })];
    const s = stateOf(blocks);
    let pos = 0;
    s.doc.descendants((node, at) => {
      if (node.isText && node.text === "two") pos = at;
      return true;
    });
    const after = tracked(s.apply(s.tr.setSelection(TextSelection.create(s.doc, pos, pos + 3))), (x) => x.tr.insertText("2"));
    expect(revisionList(after.doc).map((e) => e.text)).toEqual(["2"]);
  });
});

describe("accept or reject one entry", () => {
  const blocks = [p(text("a"), text("INS", { revision: "ins" }), text("b"), text("DEL", { revision: "del" }), text("c"))];
  test.each([
    ["accept an insertion keeps its text plain", 0, true, [p(text("aINSb"), text("DEL", { revision: "del" }), text("c"))]],
    ["reject an insertion deletes it", 0, false, [p(text("ab"), text("DEL", { revision: "del" }), text("c"))]],
    ["accept a deletion removes its text", 1, true, [p(text("a"), text("INS", { revision: "ins" }), text("bc"))]],
    ["reject a deletion leaves the text without mark", 1, false, [p(text("a"), text("INS", { revision: "ins" }), text("bDELc"))]],
  ] as const)("%s", (_name, index, accept, expected) => {
    const s = stateOf(blocks);
    const entry = revisionList(s.doc)[index];
    const tr = settleOne(s, entry, accept)!;
    const after = toWriterBlocks(s.apply(tr).doc);
    expect(after).toEqual(expected);
  });

  test("an empty or out-of-range entry does nothing", () => {
    const s = stateOf(blocks);
    expect(settleOne(s, { from: 5, to: 5, kind: "ins" }, true)).toBeNull();
    expect(settleOne(s, { from: 900, to: 999, kind: "del" }, true)).toBeNull();
  });
});

describe("accept or reject all", () => {
  const odd = text("odd", { revision: "moved" });
  const doc: WriterBlock[] = [
    p(text("keep")),
    table({ cells: [cell([p(text("x"), text("+", { revision: "ins" }), text("-", { revision: "del" }))])], isHeader: false }),
    ul([p(text("item"), link("L", "https://a", { revision: "del" }), br, text("I", { revision: "ins", bold: true }))]),
    ol(1, [quote(h(2, odd))]),
  ];
  test.each([
    [true, [table({ cells: [cell([p(text("x"), text("+"))])], isHeader: false }), ul([p(text("item"), br, text("I", { bold: true }))]), ol(1, [quote(h(2, text("odd")))])]],
    [false, [table({ cells: [cell([p(text("x"), text("-"))])], isHeader: false }), ul([p(text("item"), link("L", "https://a"), br)]), ol(1, [quote(h(2))])]],
  ] as const)("accept=%s in a table cell, a list item and a quoted heading; unknown kinds count as insertions", (accept, rest) => {
    const out = settleAll(doc, accept);
    expect(out.slice(1)).toEqual(rest);
    // Blocks without tracked runs are the very same objects.
    expect(out[0]).toBe(doc[0]);
  });

  test("nothing tracked gives back the same list", () => {
    const plain = [p(text("a")), ul([p(text("b"))])];
    expect(settleAll(plain, true)).toBe(plain);
  });
});

describe("paragraph marks inserted or deleted under tracking", () => {
  const marked = (block: WriterBlock, kind: string, author = "Editor A"): WriterBlock =>
    ({ ...block, markRevision: { kind, author, date: "2026-01-03T10:00:00Z" } }) as WriterBlock;
  // "one" was split from "two" under tracking; the mark between "three" and "four" was deleted.
  const blocks = [marked(p(text("one")), "ins"), p(text("two")), marked(h(2, text("three ")), "del", "Editor B"), p(text("four")), p(text("end"))];
  // The editor makes one run of runs alike; the document value keeps them as they were.
  const joinedInsert = p(text("onetwo"));
  const splitInsert = [p(text("one")), p(text("two"))];
  const joinedDelete = h(2, text("three four"));
  const runsOf = (block: WriterBlock, ...parts: string[]): WriterBlock => ({ ...block, runs: parts.map((t) => text(t)) }) as WriterBlock;
  const splitDelete = [h(2, text("three ")), p(text("four"))];
  test.each([
    ["accepting all keeps an inserted mark and joins at a deleted one", true, [...splitInsert, runsOf(joinedDelete, "three ", "four"), p(text("end"))]],
    ["rejecting all joins at an inserted mark and keeps a deleted one", false, [runsOf(joinedInsert, "one", "two"), ...splitDelete, p(text("end"))]],
  ] as const)("%s", (_name, accept, expected) => {
    expect(settleAll(blocks, accept)).toEqual(expected);
  });

  test("the entries list each mark after its paragraph's text, with who made it", () => {
    const entries = revisionList(stateOf(blocks).doc);
    expect(entries.map((e) => [e.kind, e.text, e.author, e.mark])).toEqual([
      ["ins", "\u00B6", "Editor A", true],
      ["del", "\u00B6", "Editor B", true],
    ]);
  });

  test.each([
    ["accept the insertion", 0, true, [...splitInsert, marked(h(2, text("three ")), "del", "Editor B"), p(text("four")), p(text("end"))]],
    ["reject the insertion", 0, false, [joinedInsert, marked(h(2, text("three ")), "del", "Editor B"), p(text("four")), p(text("end"))]],
    ["accept the deletion", 1, true, [marked(p(text("one")), "ins"), p(text("two")), joinedDelete, p(text("end"))]],
    ["reject the deletion", 1, false, [marked(p(text("one")), "ins"), p(text("two")), ...splitDelete, p(text("end"))]],
  ] as const)("%s alone in the editor", (_name, index, accept, expected) => {
    const s = stateOf(blocks);
    const entry = revisionList(s.doc)[index];
    const after = toWriterBlocks(s.apply(settleOne(s, entry, accept)!).doc);
    expect(after).toEqual(expected);
  });

  const one = marked(p(text("one")), "ins");
  test.each([
    ["in the middle", [one], 2, [p(text("o")), marked(p(text("ne")), "ins")]],
    ["at the end", [one], 4, [p(text("one")), marked(p(), "ins")]],
    ["in a list item", [ul([one])], 4, [ul([p(text("o"))], [marked(p(text("ne")), "ins")])]],
  ] as const)("Enter %s leaves the tracked mark at the end of the second part", (_name, blocks, at, expected) => {
    const s = stateOf([...blocks], at);
    let next = s;
    expect(splitKeepingTrackedMark(off)(s, (tr) => (next = s.apply(tr)))).toBe(true);
    expect(toWriterBlocks(next.doc)).toEqual(expected);
  });

  test.each([
    ["Backspace at the second's start", false, 6],
    ["Delete at the first's end", true, 4],
  ] as const)("%s joins two paragraphs into one ending in the second's mark", (_name, forward, at) => {
    const s = stateOf([marked(p(text("one")), "del"), marked(p(text("two")), "ins", "Editor B"), p(text("end"))], at);
    let next = s;
    expect(joinKeepingTrackedMark(forward, off)(s, (tr) => (next = s.apply(tr)))).toBe(true);
    expect(toWriterBlocks(next.doc)).toEqual([marked(p(text("onetwo")), "ins", "Editor B"), p(text("end"))]);
  });

  test("Enter, Backspace and Delete by paragraphs without a tracked mark are left to the other keys", () => {
    const s = stateOf([p(text("one")), p(text("two"))], 2);
    expect(splitKeepingTrackedMark(off)(s, () => {})).toBe(false);
    expect(joinKeepingTrackedMark(false, off)(stateOf([p(text("one")), p(text("two"))], 6), () => {})).toBe(false);
    expect(joinKeepingTrackedMark(true, off)(stateOf([p(text("one")), p(text("two"))], 4), () => {})).toBe(false);
  });

  describe("recorded under tracking", () => {
    beforeEach(() => {
      vi.useFakeTimers();
      vi.setSystemTime(new Date("2026-12-14T09:45:30Z"));
    });
    afterEach(() => vi.useRealTimers());
    // Made here: the current minute, the author left to the file writers.
    const own = (block: WriterBlock, kind: string): WriterBlock =>
      ({ ...block, markRevision: { kind, date: "2026-12-14T09:45:00Z" } }) as WriterBlock;
    const keys = { Enter: splitKeepingTrackedMark(on), Backspace: joinKeepingTrackedMark(false, on), Delete: joinKeepingTrackedMark(true, on) };
    test.each<[string, WriterBlock[], number, keyof typeof keys, WriterBlock[], number]>([
      ["Enter in the middle ends the first part in an inserted mark", [p(text("onetwo"))], 4, "Enter", [own(p(text("one")), "ins"), p(text("two"))], 6],
      [
        "Enter in a paragraph ending in another's mark leaves that mark with the second part",
        [marked(p(text("onetwo")), "del", "Editor B")],
        4,
        "Enter",
        [own(p(text("one")), "ins"), marked(p(text("two")), "del", "Editor B")],
        6,
      ],
      ["Enter in a list item", [ul([p(text("onetwo"))])], 6, "Enter", [ul([own(p(text("one")), "ins")], [p(text("two"))])], 10],
      ["Enter in a heading", [h(2, text("onetwo"))], 4, "Enter", [own(h(2, text("one")), "ins"), h(2, text("two"))], 6],
      ["Backspace at a paragraph's start marks the mark before it deleted", [p(text("one")), p(text("two"))], 6, "Backspace", [own(p(text("one")), "del"), p(text("two"))], 4],
      ["Delete at a paragraph's end marks its mark deleted", [p(text("one")), p(text("two"))], 4, "Delete", [own(p(text("one")), "del"), p(text("two"))], 6],
      [
        "Backspace over a mark deleted before only steps over it",
        [marked(p(text("one")), "del"), p(text("two"))],
        6,
        "Backspace",
        [marked(p(text("one")), "del"), p(text("two"))],
        4,
      ],
      ["Backspace over another's inserted mark marks it deleted", [marked(p(text("one")), "ins"), p(text("two"))], 6, "Backspace", [own(p(text("one")), "del"), p(text("two"))], 4],
      ["Backspace over a mark inserted here just joins", [own(p(text("one")), "ins"), p(text("two"))], 6, "Backspace", [p(text("onetwo"))], 4],
      [
        "Delete over a mark inserted here joins and keeps the second's mark",
        [own(p(text("one")), "ins"), marked(p(text("two")), "del", "Editor B")],
        4,
        "Delete",
        [marked(p(text("onetwo")), "del", "Editor B")],
        4,
      ],
    ])("%s", (_name, blocks, at, key, expected, cursor) => {
      const s = stateOf(blocks, at);
      let next = s;
      expect(keys[key](s, (tr) => (next = s.apply(tr)))).toBe(true);
      expect(toWriterBlocks(next.doc)).toEqual(expected);
      expect(next.selection.from).toBe(cursor);
    });

    test("an inserted mark made by Enter is listed and Reject joins the parts again", () => {
      let s = stateOf([p(text("onetwo"))], 4);
      splitKeepingTrackedMark(on)(s, (tr) => (s = s.apply(tr)));
      const entries = revisionList(s.doc);
      expect(entries.map((e) => [e.kind, e.mark, e.author, e.date])).toEqual([["ins", true, undefined, "2026-12-14T09:45:00Z"]]);
      expect(toWriterBlocks(s.apply(settleOne(s, entries[0], false)!).doc)).toEqual([p(text("onetwo"))]);
    });

    test.each([
      ["Backspace beside a code block", [code("x"), p(text("two"))], 4, false],
      ["Delete at the end of a table cell's last paragraph", [table({ cells: [cell([p(text("a"))])], isHeader: false }), p(text("b"))], 4, true],
      ["Backspace in the middle of a paragraph", [p(text("one")), p(text("two"))], 7, false],
    ] as const)("%s is left to the other keys", (_name, blocks, at, forward) => {
      expect(joinKeepingTrackedMark(forward, on)(stateOf([...blocks], at), () => {})).toBe(false);
    });

    test("Enter in an empty list item leaves the list as without tracking", () => {
      expect(splitKeepingTrackedMark(on)(stateOf([ul([p(text("a"))], [p()])], 8), () => {})).toBe(false);
    });
  });

  test.each([
    ["accepting a deleted mark", marked(p(text("one")), "del"), true],
    ["rejecting an inserted mark", marked(p(text("one")), "ins"), false],
  ] as const)("%s at the end of a list item merges it with the next, alone and all at once", (_name, first, accept) => {
    const blocks = [ul([first], [p(text("two")), ul([p(text("inner"))])], [p(text("three"))]), p(text("end"))];
    const merged = [ul([p(text("onetwo")), ul([p(text("inner"))])], [p(text("three"))]), p(text("end"))];
    const s = stateOf(blocks);
    const entry = revisionList(s.doc)[0];
    expect(toWriterBlocks(s.apply(settleOne(s, entry, accept)!).doc)).toEqual(merged);
    expect(settleAll(blocks, accept)).toEqual([ul([p(text("one"), text("two")), ul([p(text("inner"))])], [p(text("three"))]), p(text("end"))]);
  });

  test("a last list item's mark just goes when settled", () => {
    const blocks = [ul([p(text("a"))], [marked(p(text("b")), "del")]), p(text("end"))];
    const s = stateOf(blocks);
    const expected = [ul([p(text("a"))], [p(text("b"))]), p(text("end"))];
    expect(toWriterBlocks(s.apply(settleOne(s, revisionList(s.doc)[0], true)!).doc)).toEqual(expected);
    expect(settleAll(blocks, true)).toEqual(expected);
  });

  test("two deleted marks in a row join three paragraphs; a last paragraph's mark just goes", () => {
    const chain = [marked(p(text("a")), "del"), marked(p(text("b")), "del"), p(text("c")), marked(p(text("z")), "del")];
    expect(settleAll(chain, true)).toEqual([p(text("a"), text("b"), text("c")), p(text("z"))]);
  });
});

test("the editor follows an accepted table followed by a list without nesting one in the other", () => {
  const blocks = [
    p(text("top")),
    table({ cells: [cell([p(text("cell"), text(" new", { revision: "ins" }))]), cell([p(text("gone", { revision: "del" }))])], isHeader: false }),
    ul([p(text("item"), text(" new", { revision: "ins" }))]),
  ];
  const s = stateOf(blocks, 2);
  const accepted = settleAll(blocks, true);
  const next = s.apply(followDocument(s, { blocks: accepted } as unknown as Parameters<typeof followDocument>[1])!);
  expect(toWriterBlocks(next.doc)).toEqual(accepted);
  expect(next.doc.child(0)).toBe(s.doc.child(0));
});
