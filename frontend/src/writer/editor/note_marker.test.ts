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
