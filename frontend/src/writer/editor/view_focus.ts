import type { EditorView } from "prosemirror-view";

/**
 * Focusing the editor from elsewhere (the find bar) let Chromium pick a caret position of its own,
 * which walked every hidden block before the first one shown: at 15,000 lines one find took over a
 * minute. The page selection is put at the editor's own selection first, so focus keeps it.
 */
export function placeSelectionBeforeFocus(view: EditorView): void {
  const focus = view.focus.bind(view);
  view.focus = () => {
    const selection = view.dom.ownerDocument.getSelection();
    if (selection && !view.hasFocus()) {
      try {
        const { node, offset } = view.domAtPos(view.state.selection.head);
        selection.collapse(node, offset);
      } catch {
        // A position the view cannot map yet: focus as it would.
      }
    }
    focus();
  };
}
