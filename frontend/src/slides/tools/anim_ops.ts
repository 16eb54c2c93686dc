// The animation pane's list and its operations on the editor's animation map (never the deck).
import type { SlideElement } from "../../model";
import { activeSlide } from "../ops/deck";
import { moveAnimationStep } from "../ops/arrange";
import type { AnimEffect, ElementAnim, OpInput, OpResult } from "../ops/types";

export const ANIM_LABELS: Record<AnimEffect, string> = { fade: "slides.animFade", flyUp: "slides.animFlyUp", zoom: "slides.animZoom" };

/** The slide's animated elements in build order; equal orders by stacking. */
export function animPaneItems(elements: readonly SlideElement[], anims: ReadonlyMap<string, ElementAnim>): SlideElement[] {
  return elements
    .filter((e) => {
      const a = anims.get(e.id);
      return a !== undefined && a.effect !== "none";
    })
    .sort((a, b) => (anims.get(a.id)!.order || 1) - (anims.get(b.id)!.order || 1) || a.zIndex - b.zIndex);
}

/** The item's label: the first line of its text cut to 26 characters, else what it is. */
export function animItemLabel(e: SlideElement, t: (key: string) => string): string {
  const first = (e.text ?? "").trim().split("\n")[0];
  if (first !== "") return [...first].slice(0, 26).join("");
  if (e.kind === "shape") return e.shape ?? "shape";
  if (e.kind === "chart") return e.chart?.title || t("slides.addChart");
  if (e.kind === "table") return t("slides.addTable");
  if (e.kind === "image") return t("slides.addImage");
  return e.kind;
}

const withMap = (ed: OpInput["ed"], f: (m: Map<string, ElementAnim>) => void): OpResult => {
  const next = new Map(ed.elementAnims);
  f(next);
  return { state: { elementAnims: next } };
};

export const changeEffect = (id: string, effect: AnimEffect) => ({ ed }: OpInput): OpResult =>
  withMap(ed, (m) => m.set(id, { effect, order: ed.elementAnims.get(id)?.order ?? 1 }));

export const moveAnim = (id: string, direction: "up" | "down") => ({ deck, ed }: OpInput): OpResult | null => {
  const slide = activeSlide(deck, ed);
  return slide ? { state: { elementAnims: moveAnimationStep(slide.elements, ed.elementAnims, id, direction) } } : null;
};

export const removeAnim = (id: string) => ({ ed }: OpInput): OpResult => withMap(ed, (m) => m.delete(id));

export const animateAll = ({ deck, ed }: OpInput): OpResult | null => {
  const slide = activeSlide(deck, ed);
  if (!slide || slide.elements.length === 0) return null;
  const ordered = [...slide.elements].sort((a, b) => a.yPt - b.yPt || a.xPt - b.xPt);
  return {
    ...withMap(ed, (m) => ordered.forEach((e, i) => m.set(e.id, { effect: "fade", order: i + 1 }))),
    notice: { tone: "success", key: "slides.animAutoDone", values: { count: ordered.length } },
  };
};

export const clearSlideAnims = ({ deck, ed }: OpInput): OpResult | null => {
  const slide = activeSlide(deck, ed);
  if (!slide) return null;
  return { ...withMap(ed, (m) => slide.elements.forEach((e) => m.delete(e.id))), notice: { tone: "info", key: "slides.animClearedSlide" } };
};
