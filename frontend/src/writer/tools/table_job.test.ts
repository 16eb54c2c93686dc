// @vitest-environment jsdom
import { describe, expect, test } from "vitest";
import { EditorState } from "prosemirror-state";
import { EditorView } from "prosemirror-view";
import { history, undo } from "prosemirror-history";
import { toEditorDoc } from "../convert/to_editor";
import { p, text } from "../convert/convert_fixtures";
import { startTableJob } from "./table_job";
import { delimitedLines } from "./text_to_table";

describe("Text → Table job", () => {
  test("text inserted just before is not undone with the table", () => {
    const state = EditorState.create({ doc: toEditorDoc({ blocks: [p(text("Başlık"))] }), plugins: [history()] });
    const view = new EditorView(document.createElement("div"), { state });
    // A paste of two lines, then the table made of them at once (well inside the history's grouping delay).
    const end = view.state.doc.content.size;
    const lines = [p(text("ad;1")), p(text("soyad;2"))];
    view.dispatch(view.state.tr.insert(end, toEditorDoc({ blocks: lines }).content));
    const pasted = view.state.doc.textContent;
    const table = delimitedLines("ad;1\nsoyad;2")!;
    let result = "";
    startTableJob(view, table, end, view.state.doc.content.size, { progress: () => undefined, end: (r) => (result = r) });
    expect(result).toBe("done");
    expect(view.state.doc.lastChild!.type.name).toBe("table");
    undo(view.state, view.dispatch);
    expect(view.state.doc.textContent).toBe(pasted);
    expect(view.state.doc.lastChild!.type.name).not.toBe("table");
  });
});
