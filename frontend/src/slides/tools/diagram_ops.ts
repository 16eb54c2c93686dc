// Diagrams are added to the active slide; a layout replaces its elements.
import { activeSlide, withActiveSlide } from "../ops/deck";
import type { OpInput, OpResult } from "../ops/types";
import { buildDiagram, layoutPreset } from "./diagrams";

export const addDiagram = (kind: string) => ({ deck, ed, env }: OpInput): OpResult | null => {
  const slide = activeSlide(deck, ed);
  if (!slide) return null;
  const added = buildDiagram(kind, deck.theme, deck.widthPt, deck.heightPt, slide.elements.length, env.language === "tr", env.now());
  return { deck: withActiveSlide(deck, ed, (s) => ({ ...s, elements: [...s.elements, ...added] })), state: { selectedId: added[0]?.id ?? null, selectedIds: new Set() } };
};

export const applyLayout = (kind: "title" | "content" | "twoCol" | "blank") => ({ deck, ed, env }: OpInput): OpResult | null => {
  if (!activeSlide(deck, ed)) return null;
  const elements = layoutPreset(kind, deck.theme, deck.widthPt, deck.heightPt, env.language === "tr", env.now());
  return { deck: withActiveSlide(deck, ed, (s) => ({ ...s, layout: kind, elements })), state: { selectedId: null } };
};
