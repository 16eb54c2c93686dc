// @vitest-environment jsdom
import { describe, expect, test } from "vitest";
import { EditorState, TextSelection } from "prosemirror-state";
import { EditorView } from "prosemirror-view";
import { history, undo } from "prosemirror-history";
import type { WriterBlock } from "../../model";
import { toEditorDoc } from "../convert/to_editor";
import { code, p, text } from "../convert/convert_fixtures";
import { typingAids, type TypingHooks } from "./plugin";

function typeSpace(blocks: WriterBlock[], pos: number, hooks: Partial<TypingHooks> = {}) {
  const aids = typingAids({ slashKey: () => false, autoCorrect: () => true, readOnly: () => false, ...hooks });
  let state = EditorState.create({ doc: toEditorDoc({ blocks }), plugins: [history(), aids] });
  state = state.apply(state.tr.setSelection(TextSelection.create(state.doc, pos)));
  const view = new EditorView(document.createElement("div"), { state });
  const { from, to } = view.state.selection;
  const handled = view.someProp("handleTextInput", (f) => f(view, from, to, " ", () => view.state.tr)) ?? false;
  return { view, handled, text: view.state.doc.textContent };
}

describe("autocorrect on a typed space", () => {
  test.each([
    ["an arrow at the start of a paragraph", [p(text("-->"))], 4, {}, true, "→ "],
    ["<== before <= ", [p(text("<=="))], 4, {}, true, "⇐ "],
    ["after a letter nothing changes", [p(text("x-->"))], 5, {}, false, "x-->"],
    ["switched off", [p(text("-->"))], 4, { autoCorrect: () => false }, false, "-->"],
    ["read-only", [p(text("-->"))], 4, { readOnly: () => true }, false, "-->"],
    ["in a code block", [code("-->")], 4, {}, false, "-->"],
  ])("%s", (_name, blocks, pos, hooks, handled, expected) => {
    const result = typeSpace(blocks, pos, hooks);
    expect(result.handled).toBe(handled);
    expect(result.text).toBe(expected);
  });

  test("one undo gives back the typed sequence", () => {
    const { view } = typeSpace([p(text("a (c)"))], 6);
    expect(view.state.doc.textContent).toBe("a © ");
    undo(view.state, view.dispatch);
    expect(view.state.doc.textContent).toBe("a (c)");
  });
});
