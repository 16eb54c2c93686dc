// @vitest-environment jsdom
import { expect, test } from "vitest";
import { EditorState, TextSelection } from "prosemirror-state";
import { EditorView } from "prosemirror-view";
import { p, text } from "../convert/convert_fixtures";
import { toEditorDoc } from "../convert/to_editor";
import { toWriterBlocks } from "../convert/to_writer";
import { noteMarkerEnds } from "./note_marker";

test.each([
  { name: "after a note's marker, typed words are body text", before: text("[1]", { superscript: true, note: "footnote" }), superscript: false },
  { name: "after plain superscript, typing goes on in superscript", before: text("2", { superscript: true }), superscript: true },
])("$name", ({ before, superscript }) => {
  const doc = toEditorDoc({ blocks: [p(text("Words"), before)] });
  const end = doc.content.size - 1;
  const view = new EditorView(document.body.appendChild(document.createElement("div")), {
    state: EditorState.create({ doc, selection: TextSelection.create(doc, end), plugins: [noteMarkerEnds()] }),
  });
  const typed = () => view.state.tr.insertText("x");
  if (!view.someProp("handleTextInput", (f) => f(view, end, end, "x", typed))) view.dispatch(typed());
  const block = toWriterBlocks(view.state.doc)[0];
  const runs = block.type === "paragraph" ? block.runs : [];
  const last = runs[runs.length - 1];
  expect(last.type === "text" ? [last.text, last.marks.superscript] : null).toEqual(superscript ? [before.type === "text" ? `${before.text}x` : "", true] : ["x", false]);
  view.destroy();
});

test.each([
  { name: "a character out of the marker's number is refused", from: 7, to: 8, kept: true },
  { name: "typing inside the marker is refused", from: 7, to: 7, insert: "x", kept: true },
  { name: "the whole marker goes", from: 6, to: 9, kept: false },
  { name: "words beside it go as ever", from: 1, to: 3, kept: true },
])("$name", ({ from, to, insert, kept }) => {
  const doc = toEditorDoc({ blocks: [p(text("Words"), text("[1]", { superscript: true, note: "footnote" }), text(" on"))] });
  const state = EditorState.create({ doc, plugins: [noteMarkerEnds()] });
  const tr = insert ? state.tr.insertText(insert, from, to) : state.tr.delete(from, to);
  const next = state.applyTransaction(tr).state;
  expect(next.doc.textContent.includes("[1]")).toBe(kept);
  expect(next.doc.textContent.includes("[]") || next.doc.textContent.includes("[1x]") || next.doc.textContent.includes("[x1]")).toBe(false);
});
