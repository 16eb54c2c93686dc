// A note's marker is a superscript number; words typed right after it are body text, so the
// marker's superscript does not carry over to them.
import { Plugin } from "prosemirror-state";
import type { Mark } from "prosemirror-model";

const isMarker = (mark: Mark) => mark.type.name === "superscript" && mark.attrs.note != null;

export function noteMarkerEnds(): Plugin {
  return new Plugin({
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
