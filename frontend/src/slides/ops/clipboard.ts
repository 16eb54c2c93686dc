// Copies, pastes, duplicates and deletions of elements.
import type { Presentation, SlideElement } from "../../model";
import { aboveAll, activeSlide, findElement, saturateZ, uniqueId, withActiveSlide } from "./deck";
import { targets } from "./selection";
import type { EditorState, OpInput, OpResult } from "./types";

function placed(deck: Presentation, source: SlideElement, id: string, offset: number, z: number): SlideElement {
  const copy = structuredClone(source);
  return {
    ...copy,
    id,
    xPt: Math.min(deck.widthPt - source.widthPt, source.xPt + offset),
    yPt: Math.min(deck.heightPt - source.heightPt, source.yPt + offset),
    zIndex: saturateZ(z),
  };
}

function appendCopy(deck: Presentation, ed: EditorState, source: SlideElement, offset: number, z: (count: number) => number, now: number): OpResult | null {
  const slide = activeSlide(deck, ed);
  if (slide === undefined) return null;
  const copy = placed(deck, source, uniqueId(deck, `el-${now}`), offset, z(slide.elements.length));
  return { deck: withActiveSlide(deck, ed, (s) => ({ ...s, elements: [...s.elements, copy] })), state: { selectedId: copy.id } };
}

/** ⌘D and the inspector: the primary selection, 24 points on. */
export const duplicateElement = ({ deck, ed, env }: OpInput): OpResult | null => {
  const source = findElement(activeSlide(deck, ed), ed.selectedId);
  return source ? appendCopy(deck, ed, source, 24, (n) => n + 2, env.now()) : null;
};

/** ⌘V: the clipboard element, 18 points from where it was copied. */
export const pasteElement = ({ deck, ed, env }: OpInput): OpResult | null =>
  ed.clipboardElement ? appendCopy(deck, ed, ed.clipboardElement, 18, (n) => n + 2, env.now()) : null;

/** The menus' paste: above everything on the slide. */
export const pasteOnTop = ({ deck, ed, env }: OpInput): OpResult | null => {
  const slide = activeSlide(deck, ed);
  if (!ed.clipboardElement || !slide) return null;
  return appendCopy(deck, ed, ed.clipboardElement, 18, () => aboveAll(slide), env.now());
};

/** The element menu's duplicate of the element clicked: above everything on the slide. */
export const duplicateOnTop = (id: string) => ({ deck, ed, env }: OpInput): OpResult | null => {
  const slide = activeSlide(deck, ed);
  const source = findElement(slide, id);
  if (!slide || !source) return null;
  return appendCopy(deck, ed, source, 24, () => aboveAll(slide), env.now());
};

export const copyElement = (id?: string) => ({ deck, ed }: OpInput): OpResult | null => {
  const source = findElement(activeSlide(deck, ed), id ?? ed.selectedId);
  return source ? { state: { clipboardElement: structuredClone(source) } } : null;
};

/** Copies of every element of the multi-selection, in slide order; the copies become the selection. */
export const duplicateSelection = ({ deck, ed, env }: OpInput): OpResult | null => {
  const slide = activeSlide(deck, ed);
  if (!slide || ed.selectedIds.size === 0) return null;
  const sources = slide.elements.filter((e) => ed.selectedIds.has(e.id));
  if (sources.length === 0) return null;
  const now = env.now();
  let next = deck;
  const copies: SlideElement[] = [];
  sources.forEach((source, i) => {
    const copy = placed(deck, source, uniqueId(next, `el-${now}-${i}`), 24, slide.elements.length + 2 + i);
    copies.push(copy);
    next = withActiveSlide(next, ed, (s) => ({ ...s, elements: [...s.elements, copy] }));
  });
  return { deck: next, state: { selectedIds: new Set(copies.map((c) => c.id)), selectedId: copies[0].id } };
};

/** Removes the keyboard targets that are not locked; all locked: a warning and nothing else. */
export const deleteTargets = ({ deck, ed }: OpInput): OpResult | null => {
  const ids = targets(ed);
  if (ids.length === 0) return null;
  const removable = new Set(ids.filter((id) => !ed.lockedIds.has(id)));
  if (removable.size === 0) return { notice: { tone: "warning", key: "slides.elLockedToast" } };
  return {
    deck: withActiveSlide(deck, ed, (s) => ({ ...s, elements: s.elements.filter((e) => !removable.has(e.id)) })),
    state: { selectedId: null, selectedIds: new Set() },
  };
};

/** The element menu's and the layer list's delete of one element. */
export const deleteOne = (id: string) => ({ deck, ed }: OpInput): OpResult | null => {
  if (findElement(activeSlide(deck, ed), id) === undefined) return null;
  if (ed.lockedIds.has(id)) return { notice: { tone: "warning", key: "slides.elLockedToast" } };
  return {
    deck: withActiveSlide(deck, ed, (s) => ({ ...s, elements: s.elements.filter((e) => e.id !== id) })),
    state: ed.selectedId === id ? { selectedId: null } : {},
  };
};
