// A note's marker is a superscript number; words typed right after it are body text, so the
// marker's superscript does not carry over to them, and the marker goes whole or not at all: an
// edit inside it would leave a number that names no note.
import { Plugin, type Transaction } from "prosemirror-state";
import type { Mark } from "prosemirror-model";
import { ReplaceAroundStep, ReplaceStep } from "prosemirror-transform";

const isMarker = (mark: Mark) => mark.type.name === "superscript" && mark.attrs.note != null;

/** Whether a step of the transaction changes part of a marker but not all of it. */
function cutsAMarker(tr: Transaction): boolean {
  return tr.steps.some((step, i) => {
    if (!(step instanceof ReplaceStep || step instanceof ReplaceAroundStep)) return false;
    const { from, to } = step as unknown as { from: number; to: number };
    let cut = false;
    tr.docs[i].nodesBetween(Math.max(0, from - 1), Math.min(tr.docs[i].content.size, to + 1), (node, pos) => {
      if (cut || !node.isText || !node.marks.some(isMarker)) return !cut;
      const end = pos + node.nodeSize;
      if (from < end && to > pos && (from > pos || to < end)) cut = true;
      if (from === to && from > pos && from < end) cut = true;
      return false;
    });
    return cut;
  });
}

export function noteMarkerEnds(): Plugin {
  return new Plugin({
    filterTransaction: (tr) => !tr.docChanged || !cutsAMarker(tr),
    props: {
      handleTextInput(view, from, to, text) {
        const { state } = view;
        const $from = state.doc.resolve(from);
        const marks = state.storedMarks ?? (from === to ? $from.marks() : $from.marksAcross(state.doc.resolve(to)) ?? []);
        if (!marks.some(isMarker)) return false;
        view.dispatch(state.tr.setStoredMarks(marks.filter((m) => !isMarker(m))).insertText(text, from, to).scrollIntoView());
        return true;
      },
    },
  });
}
