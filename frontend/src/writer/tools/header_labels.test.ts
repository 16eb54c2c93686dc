import { describe, expect, test } from "vitest";
import { EditorState, TextSelection } from "prosemirror-state";
import { toEditorDoc } from "../convert/to_editor";
import { p, text } from "../convert/convert_fixtures";
import { headerLabelSelection } from "./header_labels";
import { insertTable } from "./table_edit";

function withTable(label?: (n: number) => string): EditorState {
  let state = EditorState.create({ doc: toEditorDoc({ blocks: [p(text("Giriş"))] }), plugins: [headerLabelSelection()] });
  state = state.apply(state.tr.setSelection(TextSelection.atEnd(state.doc)));
  insertTable(2, 3, label)(state, (tr) => (state = state.apply(tr)));
  return state;
}

const headerTexts = (state: EditorState) => {
  const texts: string[] = [];
  state.doc.descendants((node) => {
    if (node.type.name === "table_header") texts.push(node.textContent);
    return node.type.name !== "table_header";
  });
  return texts;
};

describe("a new table's header labels", () => {
  test.each([
    ["Turkish", undefined, ["Ad", "Sütun 2", "Sütun 3"]],
    ["English", (n: number) => `Column ${n}`, ["Ad", "Column 2", "Column 3"]],
  ] as const)("%s: typing into the first header cell replaces its label", (_name, label, expected) => {
    let state = withTable(label);
    state = state.apply(state.tr.insertText("A"));
    state = state.apply(state.tr.insertText("d"));
    expect(headerTexts(state)).toEqual(expected);
  });

  test("a cursor already in the cell moves freely; a label edited by hand is left alone", () => {
    let state = withTable();
    const { from, to } = state.selection;
    state = state.apply(state.tr.setSelection(TextSelection.create(state.doc, from + 2)));
    expect([state.selection.from, state.selection.to]).toEqual([from + 2, from + 2]);
    state = state.apply(state.tr.insertText("x"));
    expect(headerTexts(state)[0]).toBe("Süxtun 1");
    expect(to).toBeGreaterThan(from);
  });
});
