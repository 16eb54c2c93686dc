// Next, replace and replace-all over a list of matches of the current document.
import { TextSelection, type EditorState, type Transaction } from "prosemirror-state";
import type { Match } from "../ops/find";
import { writerSchema } from "../schema/schema";

export function selectMatch(state: EditorState, match: Match): Transaction {
  return state.tr.setSelection(TextSelection.create(state.doc, match.from, match.to)).scrollIntoView();
}

/** The replacement keeps the replaced text's marks; a link only when the text after it carries it too. */
function replaceOne(tr: Transaction, match: Match, replacement: string): void {
  const $from = tr.doc.resolve(match.from);
  let marks = tr.doc.resolve(match.from + 1 <= match.to ? match.from + 1 : match.from).marks();
  const link = writerSchema.marks.link;
  const linkMark = link.isInSet(marks);
  if (linkMark) {
    const after = match.to < $from.end() ? tr.doc.resolve(match.to + 1).marks() : [];
    if (!linkMark.isInSet(after)) marks = linkMark.removeFromSet(marks);
  }
  if (replacement === "") tr.delete(match.from, match.to);
  else tr.replaceWith(match.from, match.to, writerSchema.text(replacement, marks));
}

export function replaceMatch(state: EditorState, match: Match, replacement: string): Transaction {
  const tr = state.tr;
  replaceOne(tr, match, replacement);
  return tr.scrollIntoView();
}

/** All matches in one transaction, last first so earlier positions stay valid. */
export function replaceAllMatches(state: EditorState, matches: readonly Match[], replacement: string): Transaction {
  const tr = state.tr;
  for (let i = matches.length - 1; i >= 0; i--) replaceOne(tr, matches[i], replacement);
  return tr;
}
