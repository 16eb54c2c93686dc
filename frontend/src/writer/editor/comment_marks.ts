// Words a comment is on are marked in the page. The marks are found again when the comments
// change and follow the text's edits in between, so typing does not search the document.
import { Plugin, PluginKey, type EditorState } from "prosemirror-state";
import type { Node as PMNode } from "prosemirror-model";
import { Decoration, DecorationSet } from "prosemirror-view";
import type { WriterComment } from "../../model";

const key = new PluginKey<DecorationSet>("commentMarks");

/**
 * Where each open comment's quote stands: its occurrence-th match in the text of paragraphs and
 * headings joined by one space (a line break reading as a space), as the files' writers find it.
 */
export function commentRanges(doc: PMNode, comments: readonly WriterComment[]): { id: string; from: number; to: number }[] {
  const wanted = comments.filter((c) => !c.resolved && c.quote.trim() !== "");
  if (wanted.length === 0) return [];
  let text = "";
  // Per character of `text`, its document position (-1 for the joining spaces).
  const positions: number[] = [];
  let first = true;
  doc.descendants((node, pos) => {
    if (node.type.name !== "paragraph" && node.type.name !== "heading") return true;
    if (!first) {
      text += " ";
      positions.push(-1);
    }
    first = false;
    node.forEach((child, offset) => {
      const at = pos + 1 + offset;
      if (child.isText) {
        const t = child.text ?? "";
        text += t;
        for (let i = 0; i < t.length; i++) positions.push(at + i);
      } else if (child.type.name === "hard_break") {
        text += " ";
        positions.push(at);
      }
    });
    return false;
  });
  const out: { id: string; from: number; to: number }[] = [];
  for (const c of wanted) {
    let at = text.indexOf(c.quote);
    for (let n = 0; at >= 0 && n < (c.occurrence ?? 0); n++) at = text.indexOf(c.quote, at + 1);
    if (at < 0) continue;
    const from = positions.slice(at, at + c.quote.length).find((p) => p >= 0);
    const last = positions.slice(at, at + c.quote.length).reverse().find((p) => p >= 0);
    if (from !== undefined && last !== undefined) out.push({ id: c.id, from, to: last + 1 });
  }
  return out;
}

function decorations(doc: PMNode, comments: readonly WriterComment[]): DecorationSet {
  const marks = commentRanges(doc, comments).map((r) => Decoration.inline(r.from, r.to, { class: "vm-comment-range", "data-comment-id": r.id }));
  return DecorationSet.create(doc, marks);
}

export function commentMarks(): Plugin<DecorationSet> {
  return new Plugin<DecorationSet>({
    key,
    state: {
      init: () => DecorationSet.empty,
      apply(tr, set) {
        const comments = tr.getMeta(key) as readonly WriterComment[] | undefined;
        if (comments !== undefined) return decorations(tr.doc, comments);
        return tr.docChanged ? set.map(tr.mapping, tr.doc) : set;
      },
    },
    props: { decorations: (state: EditorState) => key.getState(state) },
  });
}

/** The transaction that marks these comments' words. */
export const markComments = (state: EditorState, comments: readonly WriterComment[]) => state.tr.setMeta(key, comments);
