// The one-line editor over the active cell, sharing the edit buffer with the formula bar.
import { useLayoutEffect, useRef } from "react";
import { useStore } from "zustand";
import type { Controller } from "../state/controller";
import { toggleAbsolute } from "../ops/refs";
import { runAction } from "../actions/types";
import { moveSelection } from "../actions/move_selection";
import { moveAfterEntry } from "../actions/move_tab";
import { ARROWS } from "../keys";
import { endsWithOperator } from "../ops/point_mode";
import { HELD_INERT } from "../../util/render_hold";

export function InlineEditor({ ctl, rect }: { ctl: Controller; rect: { x: number; y: number; w: number; h: number } }) {
  const view = ctl.view;
  const buffer = useStore(view, (s) => s.buffer);
  const ref = useRef<HTMLInputElement>(null);

  useLayoutEffect(() => {
    // The key that opened the editor had its default suppressed, so focusing at once loses no key
    // and doubles none; keys typed right after it land here. The editor stands over its cell
    // already: scrolling it into view would only lay the page out in the key's task (and could
    // shift the grid's own box under the canvas).
    const input = ref.current;
    if (!input) return;
    input.focus({ preventScroll: true });
    input.setSelectionRange(input.value.length, input.value.length);
  }, []);

  // `move` runs after the commit, so that the new active cell is drawn with the committed value.
  const commit = (move?: () => void) => {
    const s = view.getState();
    if (!s.editing) return;
    if (!ctl.commitEdit(s.anchor.row, s.anchor.col, s.buffer)) {
      // The cell is not left with a formula that cannot be read.
      const input = ref.current;
      requestAnimationFrame(() => input?.focus({ preventScroll: true }));
      return;
    }
    view.setState({ editing: false, typing: false });
    move?.();
    ctl.focusGrid();
  };

  return (
    <input
      ref={ref}
      data-testid="calc-inline-editor"
      // Closed by a commit, it stays drawn until the value is: a click meanwhile is for the cell under it.
      className={`vm-calc-inline-editor ${HELD_INERT}`}
      value={buffer}
      spellCheck={false}
      onChange={(e) => view.setState({ buffer: e.target.value })}
      onBlur={() => commit()}
      // A click into the text turns typing into editing: the arrow keys then move the caret.
      onMouseDown={() => view.setState({ typing: false })}
      onKeyDown={(e) => {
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
          const caret = e.currentTarget.selectionStart ?? buffer.length;
          const toggled = toggleAbsolute(buffer, caret);
          if (toggled) {
            e.preventDefault();
            view.setState({ buffer: toggled.text });
            const input = e.currentTarget;
            requestAnimationFrame(() => input.setSelectionRange(toggled.caret, toggled.caret));
          }
        }
      }}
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
