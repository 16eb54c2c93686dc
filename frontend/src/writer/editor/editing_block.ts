// Top-level blocks out of view skip layout (content-visibility). A block the editor has just made
// (Enter, a paste, a redrawn paragraph) starts out skipped until the browser's next frame, and a key
// typed into it before then lands wrongly: Chromium leaves its placeholder break and puts the caret
// before the new character, so the next keys go in front of it, or the key is lost. The blocks that
// hold the selection therefore carry a class that keeps them laid out from the moment they exist.
import { Plugin, PluginKey, type EditorState } from "prosemirror-state";
import { Decoration, DecorationSet } from "prosemirror-view";
import type { Node } from "prosemirror-model";
import { WHOLE } from "./block_shells";

const EDITING_BLOCK_CLASS = "vm-writer-editing";

interface Marked {
  set: DecorationSet;
  /** The ranges the set marks, as "from-to" pairs, to tell whether it still fits the selection. */
  key: string;
}

const editingKey = new PluginKey<Marked>("editingBlock");

/** The top-level block at a position, as [from, to], or null past the last block. */
function blockAt(doc: Node, pos: number): [number, number] | null {
  const $pos = doc.resolve(pos);
  if ($pos.depth > 0) return [$pos.before(1), $pos.after(1)];
  const node = doc.nodeAt(pos);
  return node ? [pos, pos + node.nodeSize] : null;
}

/** The top-level blocks where the selection starts and ends (one block when both are in it). */
export function editingRanges(state: EditorState): [number, number][] {
  const { from, to } = state.selection;
  const ranges: [number, number][] = [];
  for (const pos of [from, to]) {
    const range = blockAt(state.doc, pos);
    if (range && !ranges.some((r) => r[0] === range[0])) ranges.push(range);
  }
  return ranges;
}

const keyOf = (ranges: readonly (readonly [number, number])[]) => ranges.map((r) => `${r[0]}-${r[1]}`).join(",");

function marked(doc: Node, ranges: [number, number][]): Marked {
  const set = DecorationSet.create(doc, ranges.map(([from, to]) => Decoration.node(from, to, { class: EDITING_BLOCK_CLASS }, { [WHOLE]: true })));
  return { set, key: keyOf(ranges) };
}

/** Marks the blocks holding the selection; typing inside one block only maps the marks along. */
export function editingBlock(): Plugin<Marked> {
  return new Plugin<Marked>({
    key: editingKey,
    state: {
      init: (_, state) => marked(state.doc, editingRanges(state)),
      apply(tr, prev, _old, state) {
        if (!tr.docChanged && !tr.selectionSet) return prev;
        const ranges = editingRanges(state);
        const wanted = keyOf(ranges);
        if (tr.docChanged) {
          const set = prev.set.map(tr.mapping, tr.doc);
          if (keyOf(set.find().map((d) => [d.from, d.to] as const)) === wanted) return { set, key: wanted };
        } else if (prev.key === wanted) return prev;
        return marked(state.doc, ranges);
      },
    },
    props: {
      decorations: (state) => editingKey.getState(state)?.set,
    },
  });
}
