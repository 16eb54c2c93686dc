// The active cell's one text field. While cells are selected it is invisible and takes the grid's
// keys, and any text that comes without a key press it can read (an input method, a compose key,
// an on-screen keyboard, dictation); when typing starts, the same field becomes the one-line
// editor over the cell, sharing the edit buffer with the formula bar. The keyboard focus stays
// where it is: moving it to a field mounted for the edit was most of the first key's time.
import { useLayoutEffect, useRef, useState, type ClipboardEvent, type KeyboardEvent, type RefObject } from "react";
import { useStore } from "zustand";
import type { Controller } from "../state/controller";
import { toggleAbsolute } from "../ops/refs";
import { runAction } from "../actions/types";
import { moveSelection } from "../actions/move_selection";
import { moveAfterEntry } from "../actions/move_tab";
import { ARROWS } from "../keys";
import { endsWithOperator } from "../ops/point_mode";
import { HELD_INERT } from "../../util/render_hold";

export interface CellInputProps {
  ctl: Controller;
  inputRef: RefObject<HTMLInputElement | null>;
  /** The grid's name, read out while the field only takes keys. */
  label: string;
  rect: { x: number; y: number; w: number; h: number };
  /** A key or a paste while no cell is being edited: the grid's keyboard map. */
  onGridKey: (e: KeyboardEvent<HTMLInputElement>) => void;
  onGridPaste: (e: ClipboardEvent<HTMLInputElement>) => void;
}

/**
 * The text that came into a field that showed `before` and now holds `value`, the caret at `caret`:
 * an editor just closed may still show its text (its closing is drawn with the recalculated
 * values), and only what was added to it starts the next edit.
 */
export function arrivedText(value: string, before: string, caret: number | null): string {
  if (before === "") return value;
  const added = value.length - before.length;
  if (added <= 0) return "";
  const end = Math.min(Math.max(caret ?? value.length, added), value.length);
  return value.slice(end - added, end);
}

export function CellInput({ ctl, inputRef, label, rect, onGridKey, onGridPaste }: CellInputProps) {
  const view = ctl.view;
  const editing = useStore(view, (s) => s.editing);
  const buffer = useStore(view, (s) => s.buffer);
  // While an input method composes before an edit, what it has so far shows over the cell.
  const [composing, setComposing] = useState(false);
  const composingNow = useRef(false);
  // What the field shows as last drawn.
  const shown = useRef("");

  // The field is not controlled by React: a composition under way is never written over, and
  // the text is set only when the buffer differs from it.
  useLayoutEffect(() => {
    const input = inputRef.current;
    if (!input || (!editing && composingNow.current)) return;
    const text = editing ? buffer : "";
    if (input.value !== text) input.value = text;
    shown.current = text;
  }, [editing, buffer, composing, inputRef]);

  useLayoutEffect(() => {
    const input = inputRef.current;
    if (!editing || !input) return;
    // A key on the grid already typed here; an edit started elsewhere (a dialog, the catalogue)
    // brings the keys over. The field stands over its cell: scrolling it into view would only
    // lay the page out in the key's task.
    if (document.activeElement !== input) input.focus({ preventScroll: true });
    // Text just written puts the caret after it already; placing it again would lay the page out.
    const end = input.value.length;
    if (input.selectionStart !== end || input.selectionEnd !== end) input.setSelectionRange(end, end);
  }, [editing, inputRef]);

  /**
   * An edit just started shows its text at once, before the field is drawn as the editor: the
   * focused field's caret then moves in a page already laid out, not in one its new look dirtied.
   */
  const showEdit = (input: HTMLInputElement) => {
    const s = view.getState();
    if (!s.editing || input.value === s.buffer) return;
    input.value = s.buffer;
    shown.current = s.buffer;
  };

  /** Text typed into the field while no cell is edited starts the edit with all of it. */
  const take = (input: HTMLInputElement) => {
    const text = arrivedText(input.value, shown.current, input.selectionEnd);
    input.value = "";
    shown.current = "";
    if (text !== "" && !view.getState().editing) ctl.startEditing(text, true);
    showEdit(input);
  };

  // `move` runs after the commit, so that the new active cell is drawn with the committed value.
  const commit = (move?: () => void) => {
    const s = view.getState();
    if (!s.editing) return;
    if (!ctl.commitEdit(s.anchor.row, s.anchor.col, s.buffer)) {
      // The cell is not left with a formula that cannot be read.
      const input = inputRef.current;
      requestAnimationFrame(() => input?.focus({ preventScroll: true }));
      return;
    }
    view.setState({ editing: false, typing: false });
    move?.();
    ctl.focusGrid();
  };

  const onKeyDown = (e: KeyboardEvent<HTMLInputElement>) => {
    if (!view.getState().editing) {
      onGridKey(e);
      showEdit(e.currentTarget);
      return;
    }
    const plain = !e.ctrlKey && !e.metaKey && !e.altKey;
    if (e.key === "Enter") {
      e.preventDefault();
      commit(() => moveAfterEntry(ctl, "Enter"));
    } else if (e.key === "Tab" && plain) {
      e.preventDefault();
      const back = e.shiftKey;
      commit(() => moveAfterEntry(ctl, "Tab", back));
    } else if (e.key in ARROWS && plain && !e.shiftKey && view.getState().typing && !endsWithOperator(view.getState().buffer)) {
      e.preventDefault();
      const [dRow, dCol] = ARROWS[e.key];
      commit(() => runAction(moveSelection, ctl, { dRow, dCol, extend: false, jump: false }));
    } else if (e.key === "Escape") {
      e.preventDefault();
      ctl.cancelEdit();
      ctl.focusGrid();
    } else if (e.key === "F4") {
      const text = view.getState().buffer;
      const toggled = toggleAbsolute(text, e.currentTarget.selectionStart ?? text.length);
      if (toggled) {
        e.preventDefault();
        view.setState({ buffer: toggled.text });
        const input = e.currentTarget;
        requestAnimationFrame(() => input.setSelectionRange(toggled.caret, toggled.caret));
      }
    }
  };

  const shared = {
    ref: inputRef,
    type: "text",
    autoComplete: "off",
    autoCorrect: "off",
    autoCapitalize: "off",
    spellCheck: false,
    onKeyDown,
    onPaste: (e: ClipboardEvent<HTMLInputElement>) => {
      if (!view.getState().editing) onGridPaste(e);
    },
    onInput: (e: React.FormEvent<HTMLInputElement>) => {
      const input = e.currentTarget;
      if (view.getState().editing) view.setState({ buffer: input.value });
      else if (!composingNow.current && !(e.nativeEvent as InputEvent).isComposing) take(input);
    },
    onCompositionStart: () => {
      if (view.getState().editing) return;
      composingNow.current = true;
      setComposing(true);
    },
    onCompositionEnd: (e: React.CompositionEvent<HTMLInputElement>) => {
      if (!composingNow.current) return;
      composingNow.current = false;
      setComposing(false);
      take(e.currentTarget);
    },
    onBlur: () => commit(),
    // A click into the text turns typing into editing: the arrow keys then move the caret.
    onMouseDown: () => {
      if (view.getState().editing) view.setState({ typing: false });
    },
  };

  if (!editing) {
    return (
      <input
        {...shared}
        data-testid="calc-input-sink"
        data-input-sink=""
        aria-label={label}
        className={`vm-input-sink${composing ? " composing" : ""}`}
        style={{ left: rect.x, top: rect.y, width: Math.max(rect.w, 140), height: rect.h }}
      />
    );
  }
  return (
    <input
      {...shared}
      data-testid="calc-inline-editor"
      // Closed by a commit, it stays drawn until the value is: a click meanwhile is for the cell under it.
      className={`vm-calc-inline-editor ${HELD_INERT}`}
      style={{
        position: "absolute",
        left: rect.x,
        top: rect.y,
        width: Math.max(rect.w, 140),
        height: rect.h,
        boxSizing: "border-box",
        border: "2px solid var(--vm-calc, #0e6785)",
        background: "var(--vm-surface-elevated, #ffffff)",
        color: "var(--vm-fg, #0f2238)",
        fontFamily: "var(--vm-font-mono, ui-monospace, monospace)",
        fontSize: 12.5,
        padding: "0 6px",
        outline: "none",
        zIndex: 5,
      }}
    />
  );
}
