// A new table's header cells carry a label ("Sütun 1", "Column 1"); entering such a cell selects the
// label, so typing replaces it instead of running on into it ("AdSütun 1").
import { Plugin, TextSelection } from "prosemirror-state";
import { writerSchema } from "../schema/schema";

/** The labels new tables get, in either interface language. */
export const COLUMN_LABEL = /^(?:Sütun|Column) \d+$/u;

export function headerLabelSelection(): Plugin {
  return new Plugin({
    appendTransaction(trs, oldState, state) {
      const sel = state.selection;
      if (!(sel instanceof TextSelection) || !sel.empty || !trs.some((tr) => tr.selectionSet)) return null;
      const $head = sel.$head;
      let depth = $head.depth;
      while (depth > 0 && $head.node(depth).type !== writerSchema.nodes.table_header) depth--;
      if (depth === 0 || $head.node(depth).childCount !== 1 || !COLUMN_LABEL.test($head.parent.textContent)) return null;
      // Only on the way in: a cursor already in the cell moves freely.
      const cellStart = $head.before(depth);
      const was = trs.reduce((pos, tr) => tr.mapping.map(pos), oldState.selection.head);
      if (was > cellStart && was < cellStart + $head.node(depth).nodeSize) return null;
      return state.tr.setSelection(TextSelection.create(state.doc, $head.start(), $head.end()));
    },
  });
}
