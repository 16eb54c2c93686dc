// @vitest-environment jsdom
import { afterEach, describe, expect, test, vi } from "vitest";
import { EditorState } from "prosemirror-state";
import { EditorView } from "prosemirror-view";
import { history, undo } from "prosemirror-history";
import { toEditorDoc, toEditorNode } from "../convert/to_editor";
import { br, p, text } from "../convert/convert_fixtures";
import { startTableJob } from "./table_job";
import { stepOf, type ChangeRun } from "../editor/undo_steps";
import { delimitedLines, textToTable } from "./text_to_table";

describe("Text → Table job", () => {
  test("the table is an undo step of its own, also made at once after the text it is made of", () => {
    const state = EditorState.create({ doc: toEditorDoc({ blocks: [p(text("Başlık"))] }) });
    let run: ChangeRun | null = null;
    const newSteps: boolean[] = [];
    const view: EditorView = new EditorView(document.createElement("div"), {
      state,
      dispatchTransaction(tr) {
        if (tr.docChanged) {
          const step = stepOf(tr, run);
          run = step.run;
          newSteps.push(step.newStep);
        }
        view.updateState(view.state.apply(tr));
      },
    });
    // A paste of two lines, then the table made of them at once (well inside a run of typing).
    const end = view.state.doc.content.size;
    view.dispatch(view.state.tr.insert(end, toEditorDoc({ blocks: [p(text("ad;1")), p(text("soyad;2"))] }).content));
    let result = "";
    startTableJob(view, delimitedLines("ad;1\nsoyad;2")!, end, view.state.doc.content.size, { progress: () => undefined, end: (r) => (result = r) });
    expect(result).toBe("done");
    expect(view.state.doc.lastChild!.type.name).toBe("table");
    expect(newSteps).toEqual([true, true]);
  });

  describe("in slices", () => {
    afterEach(() => {
      vi.useRealTimers();
    });

    // Enough lines for several slices, and a last one that is not full.
    const LINES = 3_333;
    function start() {
      vi.useFakeTimers();
      const lines = Array.from({ length: LINES }, (_, i) => `ad ${i};${i * 3}`);
      const runs = lines.flatMap((line, i) => (i === 0 ? [text(line)] : [br, text(line)]));
      const state = EditorState.create({ doc: toEditorDoc({ blocks: [p(text("Başlık")), p(...runs)] }), plugins: [history()] });
      const view = new EditorView(document.createElement("div"), { state });
      const from = state.doc.firstChild!.nodeSize + 1;
      const to = from + state.doc.lastChild!.content.size;
      const given = lines.join("\n");
      expect(state.doc.textBetween(from, to, "\n", "\n")).toBe(given);
      const events: string[] = [];
      startTableJob(view, delimitedLines(given)!, from, to, {
        progress: (done, total) => events.push(`${done}/${total}`),
        end: (result, rows) => events.push(`${result} ${rows}`),
      });
      const direct = state.tr.replaceRangeWith(from, to, toEditorNode(textToTable(given)!)!).doc;
      return { view, state, events, direct };
    }

    test("the finished table is the one a conversion at once gives, and one undo takes it back", async () => {
      const { view, state, events, direct } = start();
      await vi.runAllTimersAsync();
      // Shown after the first slice, finished after more.
      expect(events[0]).toMatch(new RegExp(`^\\d+/${LINES}$`));
      expect(events[events.length - 1]).toBe(`done ${LINES}`);
      expect(view.state.doc.eq(direct)).toBe(true);
      // The cursor stays in the first cell while the rows come in.
      const $head = view.state.selection.$head;
      expect([$head.node(1).type.name, $head.index(1), $head.index(2)]).toEqual(["table", 0, 0]);
      undo(view.state, view.dispatch);
      expect(view.state.doc.eq(state.doc)).toBe(true);
    });

    test("a change before the text is replaced leaves the document as it is", async () => {
      const { view, events } = start();
      view.dispatch(view.state.tr.insertText("x", 1));
      const changed = view.state.doc;
      await vi.runAllTimersAsync();
      expect(events).toEqual(["lost 0"]);
      expect(view.state.doc).toBe(changed);
    });

    test("an undo while it runs stops it and leaves the text", async () => {
      const { view, state, events } = start();
      await vi.advanceTimersToNextTimerAsync();
      undo(view.state, view.dispatch);
      await vi.runAllTimersAsync();
      expect(events[events.length - 1]).toMatch(/^lost /);
      expect(view.state.doc.eq(state.doc)).toBe(true);
    });
  });
});
