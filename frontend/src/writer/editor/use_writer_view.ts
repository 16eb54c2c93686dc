// The editing view of one mounted editor: created once, kept in step with the document property,
// and every change of its own handed to onChange as a new document value.
import { useEffect, useLayoutEffect, useRef, useState } from "react";
import { baseKeymap } from "prosemirror-commands";
import { keymap } from "prosemirror-keymap";
import { Fragment, Slice, type Node } from "prosemirror-model";
import { EditorState, type Plugin, type Transaction } from "prosemirror-state";
import { ReplaceStep } from "prosemirror-transform";
import { EditorView } from "prosemirror-view";
import type { WriterBlock, WriterDocument } from "../../model";
import { toEditorDoc } from "../convert/to_editor";
import { toWriterBlocks, toWriterBlocksAfter } from "../convert/to_writer";
import { blockShellViews } from "./block_shells";
import { blockWindow } from "./block_window";
import { editingBlock } from "./editing_block";
import { findMark } from "./find_commands";
import { editorKeymap } from "./keymap";
import { gapCursor } from "./gap_cursor";
import { longTables } from "./long_tables";
import { noteMarkerEnds } from "./note_marker";
import { keepDeletions, recordInsertions, UNTRACKED } from "./revisions";
import { rowWindow } from "./row_window";
import { tableEditingPlugin } from "./table_editing";
import { placeSelectionBeforeFocus } from "./view_focus";
import { appendSlice, openingSlice, withRest } from "./sliced_open";
import { CONTINUED_CHANGE, rememberSelection, selectionFor, stepOf, type ChangeRun } from "./undo_steps";

export interface WriterViewOptions {
  doc: WriterDocument;
  /** `pushUndo` false: the change continues the shell's last undo step. */
  onChange: (doc: WriterDocument, pushUndo?: boolean) => void;
  readOnly: boolean;
  trackChanges: boolean;
  openFind: (field: "find" | "replace") => void;
  /** The tab's one undo history (the shell's), which the editor's keys step through. */
  undo: () => void;
  redo: () => void;
  /** Plugins of the editor's tools, put in front of the editor's own keys at mount. */
  plugins?: Plugin[];
}

const OUTSIDE = "vmOutsideChange";
export { CONTINUED_CHANGE };

/** Ticks the boxes ☐ and ☑ at or just before a clicked position. */
function toggleCheckbox(view: EditorView, pos: number): boolean {
  const size = view.state.doc.content.size;
  for (const at of [pos, pos - 1]) {
    if (at < 0 || at >= size) continue;
    const ch = view.state.doc.textBetween(at, at + 1, "", "");
    if (ch === "☐" || ch === "☑") {
      view.dispatch(view.state.tr.insertText(ch === "☐" ? "☑" : "☐", at, at + 1));
      return true;
    }
  }
  return false;
}

/**
 * Replaces only the top-level blocks where the view's document and the given one differ. Whole
 * blocks, not the smallest differing range: a range that starts inside a table cell and ends in a
 * later block cannot be refitted without nesting one block in another.
 */
export function followDocument(state: EditorState, doc: WriterDocument): Transaction | null {
  const next = toEditorDoc(doc);
  const current = state.doc;
  const na = current.childCount;
  const nb = next.childCount;
  let start = 0;
  let from = 0;
  while (start < na && start < nb && current.child(start).eq(next.child(start))) from += current.child(start++).nodeSize;
  if (start === na && start === nb) return null;
  let endA = na;
  let endB = nb;
  while (endA > start && endB > start && current.child(endA - 1).eq(next.child(endB - 1))) {
    endA--;
    endB--;
  }
  let to = from;
  for (let i = start; i < endA; i++) to += current.child(i).nodeSize;
  const blocks: Node[] = [];
  for (let i = start; i < endB; i++) blocks.push(next.child(i));
  const tr = state.tr.step(new ReplaceStep(from, to, new Slice(Fragment.from(blocks), 0, 0)));
  // Where the cursor stood when this document was last shown (an undo or redo brings it back).
  const selection = selectionFor(doc, tr.doc);
  if (selection !== null) tr.setSelection(selection).scrollIntoView();
  return tr.setMeta(OUTSIDE, true);
}

/**
 * React saves the selection of a focused contenteditable before every commit by walking all of its
 * text nodes, so each keystroke cost grew with the document. The editor keeps its own selection, so
 * the element answers React's property check as not editable; the attribute stays as it is.
 */
function hideFromReactSelection(dom: HTMLElement): void {
  Object.defineProperty(dom, "contentEditable", {
    configurable: true,
    get: () => "inherit",
    set: (value: string) => dom.setAttribute("contenteditable", value),
  });
}

const afterFrame = (run: () => void) =>
  typeof requestAnimationFrame === "function" ? requestAnimationFrame(run) : run();

export function useWriterView(options: WriterViewOptions) {
  const mountRef = useRef<HTMLDivElement | null>(null);
  const viewRef = useRef<EditorView | null>(null);
  const [state, setState] = useState<EditorState | null>(null);
  const latest = useRef(options);
  latest.current = options;
  /** The document values the editor handed out that have not come back as the property yet, oldest
   *  first, and the newest full document it knows. */
  const emitted = useRef<WriterDocument[]>([]);
  const known = useRef<WriterDocument>(options.doc);
  /** Blocks of a long document not yet drawn, and the timer that draws the next slice. */
  const rest = useRef<readonly WriterBlock[]>([]);
  const slicing = useRef<ReturnType<typeof setTimeout> | null>(null);
  /** The blocks of the editor document last handed out, to convert only what the next change touched. */
  const converted = useRef<{ doc: Node; blocks: WriterBlock[] } | null>(null);
  /** The run of changes the shell's current undo step holds; null starts a new step. */
  const run = useRef<ChangeRun | null>(null);

  useLayoutEffect(() => {
    const host = mountRef.current;
    if (host === null) return;
    const opening = openingSlice(latest.current.doc.blocks);
    rest.current = opening.rest;
    const initial = EditorState.create({
      doc: opening.doc,
      plugins: [
        editingBlock(),
        blockWindow(),
        longTables(),
        rowWindow(),
        noteMarkerEnds(),
        findMark(),
        ...(latest.current.plugins ?? []),
        tableEditingPlugin(),
        gapCursor(),
        editorKeymap({
          locked: () => latest.current.readOnly,
          openFind: (field) => latest.current.openFind(field),
          undo: () => latest.current.undo(),
          redo: () => latest.current.redo(),
          tracking: () => latest.current.trackChanges,
        }),
        keymap(baseKeymap),
      ],
    });
    const view: EditorView = new EditorView(host, {
      state: initial,
      editable: () => !latest.current.readOnly,
      nodeViews: blockShellViews(initial),
      attributes: { "data-testid": "writer-editor-content" },
      // A DOM click handler: the library's own click hook only runs for clicks inside a selection.
      handleDOMEvents: {
        // Typed text goes in as an editor step instead of the browser's own editing, which cost
        // time that grew with the document on every key. Composition (IME) and spelling
        // replacements stay the browser's.
        beforeinput: (v, event) => {
          const input = event as InputEvent;
          if (input.inputType !== "insertText" || input.isComposing || v.composing || !input.data) return false;
          // Before the step: should anything in it throw, the browser must not insert the text too.
          input.preventDefault();
          const { from, to } = v.state.selection;
          const text = input.data;
          const typed = () => v.state.tr.insertText(text);
          if (!v.someProp("handleTextInput", (f) => f(v, from, to, text, typed))) v.dispatch(typed().scrollIntoView());
          return true;
        },
        click: (v, event) => {
          const at = v.posAtCoords({ left: event.clientX, top: event.clientY });
          if (at === null || !toggleCheckbox(v, at.pos)) return false;
          event.preventDefault();
          return true;
        },
      },
      dispatchTransaction(tr) {
        if (latest.current.trackChanges && tr.docChanged && !tr.getMeta(OUTSIDE) && !tr.getMeta(UNTRACKED)) {
          recordInsertions(tr);
          keepDeletions(tr, view.state);
        }
        const before = view.state.doc;
        const own = tr.docChanged && !tr.getMeta(OUTSIDE);
        if (own) rememberSelection(known.current, view.state);
        const next = view.state.apply(tr);
        view.updateState(next);
        setState(next);
        if (own) {
          const last = converted.current;
          const shown = last !== null && last.doc === before ? toWriterBlocksAfter(next.doc, before, last.blocks) : toWriterBlocks(next.doc);
          converted.current = { doc: next.doc, blocks: shown };
          const doc: WriterDocument = { ...known.current, blocks: withRest(shown, rest.current) };
          emitted.current.push(doc);
          known.current = doc;
          rememberSelection(doc, next);
          const step = stepOf(tr, run.current);
          run.current = step.run;
          latest.current.onChange(doc, step.newStep);
        }
      },
    });
    hideFromReactSelection(view.dom);
    placeSelectionBeforeFocus(view);
    viewRef.current = view;
    setState(view.state);
    // A page just opened or made takes the keys, unless they go to a field of the window: left on
    // the button that made it, Tab and Enter would work the window's controls.
    const active = document.activeElement as HTMLElement | null;
    if (!active || !(active.isContentEditable || ["INPUT", "TEXTAREA", "SELECT"].includes(active.tagName))) view.focus();
    // One slice per task, with a frame drawn in between where the browser offers one.
    const nextSlice = () => {
      slicing.current = setTimeout(() => {
        slicing.current = null;
        if (rest.current.length === 0) return;
        const slice = appendSlice(view.state, rest.current);
        rest.current = slice.rest;
        view.dispatch(slice.tr.setMeta(OUTSIDE, true));
        if (rest.current.length > 0) afterFrame(nextSlice);
      }, 0);
    };
    if (rest.current.length > 0) afterFrame(nextSlice);
    return () => {
      if (slicing.current !== null) clearTimeout(slicing.current);
      rest.current = [];
      view.destroy();
      viewRef.current = null;
    };
  }, []);

  // An outside change (a tool, the shell's undo, a restored version) replaces what differs. An echo
  // of the editor's own change is left alone, also a late one that arrives after newer typing:
  // following it would undo the keys typed since. Once an echo is back, an older value of the
  // editor's own (the shell's undo) is an outside change again.
  useEffect(() => {
    const doc = options.doc;
    const view = viewRef.current;
    const echo = emitted.current.indexOf(doc);
    if (echo >= 0) {
      emitted.current.splice(0, echo + 1);
      return;
    }
    // The document the view already shows (the one it opened with): nothing to follow.
    if (doc === known.current) return;
    if (view !== null) rememberSelection(known.current, view.state, true);
    emitted.current = [];
    known.current = doc;
    // The shell's step now ends here: typing after an undo is a step of its own.
    run.current = null;
    if (view === null) return;
    // The outside document is whole: following it brings in the blocks still to come too.
    rest.current = [];
    const tr = followDocument(view.state, doc);
    if (tr !== null) view.dispatch(tr);
  }, [options.doc]);

  useEffect(() => {
    viewRef.current?.setProps({ editable: () => !latest.current.readOnly });
  }, [options.readOnly]);

  return { mountRef, viewRef, state };
}
