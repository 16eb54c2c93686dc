// Selecting elements and changing one element (with its group following a pure move).
import type { Presentation, Slide, SlideElement } from "../../model";
import { activeSlide, clamp, findElement, titleOfText, titlePlaceholder, withActiveSlide, withElements, withSet } from "./deck";
import { carryMarks } from "./text_marks";
import type { EditorState, OpResult } from "./types";

/** Shallow patch of one element; a pure move drags the unlocked members of its group along. */
export function updateElement(deck: Presentation, ed: EditorState, id: string, patch: Partial<SlideElement>): Presentation {
  const slide = activeSlide(deck, ed);
  const element = findElement(slide, id);
  if (slide === undefined || element === undefined) return deck;
  // Highlights stay on their words whatever changed the text.
  if ("text" in patch && !("textMarks" in patch) && element.textMarks) {
    patch = { ...patch, textMarks: carryMarks(element.text ?? "", patch.text ?? "", element.textMarks) };
  }
  const keys = Object.keys(patch) as (keyof SlideElement)[];
  if (keys.every((k) => element[k] === patch[k])) return deck;
  const group = ed.groupOf.get(id);
  const pureMove =
    group !== undefined && ("xPt" in patch || "yPt" in patch) && !("widthPt" in patch) && !("heightPt" in patch);
  const dx = pureMove && patch.xPt !== undefined ? patch.xPt - element.xPt : 0;
  const dy = pureMove && patch.yPt !== undefined ? patch.yPt - element.yPt : 0;
  let done = false;
  // Text typed into the title placeholder is the slide's title.
  const retitle = (s: Slide): Slide => ("text" in patch && titlePlaceholder(s)?.id === id ? { ...s, title: titleOfText(patch.text ?? null) } : s);
  return withActiveSlide(deck, ed, (s) => retitle(
    withElements(s, (e) => {
      if (e.id === id && !done) {
        done = true;
        return { ...e, ...patch };
      }
      if (!pureMove || e.id === id || ed.groupOf.get(e.id) !== group || ed.lockedIds.has(e.id)) return e;
      if (dx === 0 && dy === 0) return e;
      return {
        ...e,
        xPt: clamp(e.xPt + dx, 0, deck.widthPt - e.widthPt),
        yPt: clamp(e.yPt + dy, 0, deck.heightPt - e.heightPt),
      };
    }),
  ));
}

/** The selection rule of a click (additive with Shift), the armed format painter first. */
export function select(deck: Presentation, ed: EditorState, id: string | null, additive = false): OpResult {
  if (id === null) return { state: { selectedId: null, selectedIds: new Set() } };
  const slide = activeSlide(deck, ed);
  const painter = ed.formatPainter;
  if (painter !== null && !ed.lockedIds.has(id) && findElement(slide, id) !== undefined) {
    return {
      deck: updateElement(deck, ed, id, { style: structuredClone(painter.style) }),
      state: {
        shadowIds: withSet(ed.shadowIds, id, painter.hasShadow),
        formatPainter: null,
        selectedIds: new Set(),
        selectedId: id,
      },
      notice: { tone: "success", key: "slides.formatPainterApplied" },
    };
  }
  if (additive) {
    const ids = new Set(ed.selectedIds);
    if (ed.selectedId !== null && !ids.has(ed.selectedId)) ids.add(ed.selectedId);
    if (ids.has(id)) ids.delete(id);
    else ids.add(id);
    return { state: { selectedIds: ids, selectedId: id } };
  }
  const group = ed.groupOf.get(id);
  if (group !== undefined && slide !== undefined) {
    const members = slide.elements.filter((e) => ed.groupOf.get(e.id) === group).map((e) => e.id);
    if (members.length >= 2) return { state: { selectedIds: new Set(members), selectedId: id } };
  }
  return { state: { selectedIds: new Set(), selectedId: id } };
}

/** Keyboard moves and deletions act on the multi-selection, else on the primary selection. */
export function targets(ed: EditorState): string[] {
  if (ed.selectedIds.size > 0) return [...ed.selectedIds];
  return ed.selectedId === null ? [] : [ed.selectedId];
}
