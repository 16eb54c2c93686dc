// The slide sorter's filter and its operations on whole slides.
import type { Presentation, Slide } from "../../model";
import { uniqueId, withSlide } from "../ops/deck";
import type { OpInput, OpResult } from "../ops/types";

/** Turkish lower-casing on both sides ("İSTANBUL" is found by "istanbul"); table cells are not searched. */
export function sorterMatches(slide: Slide, query: string): boolean {
  const q = query.trim().toLocaleLowerCase("tr");
  if (q === "") return true;
  const has = (text: string | null) => typeof text === "string" && text.toLocaleLowerCase("tr").includes(q);
  return has(slide.title) || has(slide.notes) || slide.elements.some((e) => has(e.text));
}

export const unhideAll = ({ deck }: OpInput): OpResult | null =>
  deck.slides.some((s) => s.hidden)
    ? { deck: { ...deck, slides: deck.slides.map((s) => (s.hidden ? { ...s, hidden: false } : s)) }, notice: { tone: "success", key: "slides.unhidAllSlides" } }
    : null;

export const reverseOrder = ({ deck, ed }: OpInput): OpResult | null => {
  const n = deck.slides.length;
  if (n < 2) return null;
  const current = Math.max(0, Math.min(ed.activeIdx, n - 1));
  return { deck: { ...deck, slides: [...deck.slides].reverse() }, state: { activeIdx: n - 1 - current }, notice: { tone: "success", key: "slides.reversedOrder" } };
};

export const toggleHiddenAt = (n: number) => ({ deck }: OpInput): OpResult | null =>
  deck.slides[n] === undefined ? null : { deck: withSlide(deck, n, (s) => ({ ...s, hidden: !s.hidden })) };

export const duplicateAt = (n: number) => ({ deck, env }: OpInput): OpResult | null => {
  const source = deck.slides[n];
  if (source === undefined) return null;
  const copy: Slide = { ...structuredClone(source), id: uniqueId(deck, `slide-${env.now()}`), title: `${source.title} (Kopya)` };
  return { deck: { ...deck, slides: [...deck.slides.slice(0, n + 1), copy, ...deck.slides.slice(n + 1)] }, state: { activeIdx: n + 1 } };
};

export const deleteAt = (n: number) => ({ deck }: OpInput): OpResult | null => {
  if (deck.slides.length < 2 || deck.slides[n] === undefined) return null;
  const slides = deck.slides.filter((_, i) => i !== n);
  return { deck: { ...deck, slides }, state: { activeIdx: Math.min(n, slides.length - 1), selectedId: null } };
};

export function sorterScale(deck: Presentation): number {
  const w = deck.widthPt > 0 ? deck.widthPt : 960;
  const h = deck.heightPt > 0 ? deck.heightPt : 540;
  return Math.min(224 / w, 140 / h);
}
