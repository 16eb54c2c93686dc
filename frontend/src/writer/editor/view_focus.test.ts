// @vitest-environment jsdom
import { afterEach, expect, test } from "vitest";
import { EditorState, TextSelection } from "prosemirror-state";
import { EditorView } from "prosemirror-view";
import { p, text } from "../convert/convert_fixtures";
import { toEditorDoc } from "../convert/to_editor";
import { placeSelectionBeforeFocus } from "./view_focus";

afterEach(() => {
  document.body.innerHTML = "";
});

test("focus from another field finds the page selection already at the editor's own", () => {
  const host = document.body.appendChild(document.createElement("div"));
  const field = document.body.appendChild(document.createElement("input"));
  const doc = toEditorDoc({ blocks: [p(text("bir")), p(text("iki")), p(text("üç"))] });
  const at = doc.content.size - 2; // inside "üç"
  const view = new EditorView(host, { state: EditorState.create({ doc, selection: TextSelection.create(doc, at) }) });
  placeSelectionBeforeFocus(view);
  field.focus();
  let seenAtFocus: Node | null = null;
  const nativeFocus = view.dom.focus.bind(view.dom);
  view.dom.focus = (options?: FocusOptions) => {
    seenAtFocus = document.getSelection()?.anchorNode ?? null;
    nativeFocus(options);
  };
  view.focus();
  expect(seenAtFocus).not.toBeNull();
  expect(view.dom.lastElementChild?.contains(seenAtFocus)).toBe(true);
  expect(view.hasFocus()).toBe(true);
  view.destroy();
});
