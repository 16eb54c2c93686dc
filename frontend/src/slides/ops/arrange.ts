// Stacking, nudging, alignment, sizes, distribution, groups, locks, display flags, the format
// painter, entrance animations, copying to all slides and resetting a style.
import type { Presentation, SlideElement } from "../../model";
import { inStyleOrder } from "../../model/slides";
import { aboveAll, activeSlide, findElement, saturateZ, uniqueId, withActiveSlide, withElement, withElements, withSet, withSlide } from "./deck";
import { nudged } from "./geometry";
import { targets } from "./selection";
import type { EditorState, ElementAnim, OpInput, OpResult } from "./types";

function patchOne(deck: Presentation, ed: EditorState, id: string, f: (e: SlideElement) => SlideElement): Presentation {
  return withActiveSlide(deck, ed, (s) => withElement(s, id, f));
}

const primary = ({ deck, ed }: Pick<OpInput, "deck" | "ed">) => findElement(activeSlide(deck, ed), ed.selectedId);

/** ⌘] / ⌘[ and the inspector's front and back: two steps up or down, never below 0. */
export const shiftZ = (delta: 2 | -2, id?: string) => (input: OpInput): OpResult | null => {
  const e = id ? findElement(activeSlide(input.deck, input.ed), id) : primary(input);
  if (!e) return null;
  const z = delta > 0 ? saturateZ(e.zIndex + 2) : Math.max(0, saturateZ(e.zIndex - 2));
  return { deck: patchOne(input.deck, input.ed, e.id, (x) => ({ ...x, zIndex: z })) };
};

/** The element menu's front (above all, at least 2) and back (0). */
export const toFront = (id: string) => ({ deck, ed }: OpInput): OpResult | null => {
  const slide = activeSlide(deck, ed);
  if (!findElement(slide, id) || !slide) return null;
  const z = aboveAll(slide);
  return { deck: patchOne(deck, ed, id, (x) => ({ ...x, zIndex: z })) };
};

export const toBack = (id: string) => ({ deck, ed }: OpInput): OpResult | null =>
  findElement(activeSlide(deck, ed), id) ? { deck: patchOne(deck, ed, id, (x) => ({ ...x, zIndex: 0 })) } : null;

/** Swaps a layer with its neighbour in the topmost-first list and renumbers the slide n … 1. */
export const reorderLayer = (id: string, direction: "up" | "down") => ({ deck, ed }: OpInput): OpResult | null => {
  const slide = activeSlide(deck, ed);
  if (!slide) return null;
  const order = slide.elements.map((e, i) => ({ e, i })).sort((a, b) => b.e.zIndex - a.e.zIndex || a.i - b.i);
  const at = order.findIndex((o) => o.e.id === id);
  const other = direction === "up" ? at - 1 : at + 1;
  if (at < 0 || other < 0 || other >= order.length) return null;
  [order[at], order[other]] = [order[other], order[at]];
  const n = order.length;
  const zOf = new Map<number, number>();
  order.forEach((o, p) => zOf.set(o.i, n - p));
  return {
    deck: withActiveSlide(deck, ed, (s) => ({
      ...s,
      elements: s.elements.map((e, i) => (e.zIndex === zOf.get(i) ? e : { ...e, zIndex: zOf.get(i)! })),
    })),
  };
};

export const nudge = (dx: number, dy: number) => ({ deck, ed }: OpInput): OpResult | null => {
  const ids = new Set(targets(ed).filter((id) => !ed.lockedIds.has(id)));
  if (ids.size === 0) return null;
  return { deck: withActiveSlide(deck, ed, (s) => withElements(s, (e) => (ids.has(e.id) ? nudged(e, dx, dy, deck.widthPt, deck.heightPt) : e))) };
};

export type AlignMode = "left" | "centerH" | "top" | "middleV";

export const alignSelection = (mode: AlignMode) => ({ deck, ed }: OpInput): OpResult | null => {
  const slide = activeSlide(deck, ed);
  const ids = new Set(targets(ed).filter((id) => !ed.lockedIds.has(id)));
  const items = slide?.elements.filter((e) => ids.has(e.id)) ?? [];
  if (items.length < 2) return null;
  const left = Math.min(...items.map((e) => e.xPt));
  const right = Math.max(...items.map((e) => e.xPt + e.widthPt));
  const top = Math.min(...items.map((e) => e.yPt));
  const bottom = Math.max(...items.map((e) => e.yPt + e.heightPt));
  const place = (e: SlideElement): SlideElement => {
    switch (mode) {
      case "left":
        return { ...e, xPt: Math.round(left) };
      case "centerH":
        return { ...e, xPt: Math.round((left + right) / 2 - e.widthPt / 2) };
      case "top":
        return { ...e, yPt: Math.round(top) };
      case "middleV":
        return { ...e, yPt: Math.round((top + bottom) / 2 - e.heightPt / 2) };
    }
  };
  return { deck: withActiveSlide(deck, ed, (s) => withElements(s, (e) => (ids.has(e.id) ? place(e) : e))) };
};

export const matchSize = (which: "width" | "height") => ({ deck, ed }: OpInput): OpResult => {
  const notice = { tone: "success" as const, key: which === "width" ? "slides.sameWidthDone" : "slides.sameHeightDone" };
  const items = activeSlide(deck, ed)?.elements.filter((e) => ed.selectedIds.has(e.id)) ?? [];
  if (items.length < 2) return { notice };
  const key = which === "width" ? "widthPt" : "heightPt";
  const size = items[0][key];
  return { deck: withActiveSlide(deck, ed, (s) => withElements(s, (e) => (ed.selectedIds.has(e.id) && e[key] !== size ? { ...e, [key]: size } : e))), notice };
};

/** Spreads every element of the slide evenly between the first and the last along one axis. */
export function distributed(elements: readonly SlideElement[], axis: "horizontal" | "vertical"): Map<number, number> | null {
  if (elements.length < 3) return null;
  const start = axis === "horizontal" ? "xPt" : "yPt";
  const size = axis === "horizontal" ? "widthPt" : "heightPt";
  const sorted = elements.map((e, i) => ({ e, i })).sort((a, b) => a.e[start] - b.e[start]);
  const first = sorted[0].e;
  const last = sorted[sorted.length - 1].e;
  let sum = 0;
  for (const { e } of sorted) sum += e[size];
  const gap = (last[start] + last[size] - first[start] - sum) / (sorted.length - 1);
  const out = new Map<number, number>();
  let pos = first[start];
  for (const { e, i } of sorted) {
    out.set(i, Math.round(pos));
    pos += e[size] + gap;
  }
  return out;
}

export const distribute = (axis: "horizontal" | "vertical") => ({ deck, ed }: OpInput): OpResult | null => {
  const slide = activeSlide(deck, ed);
  const places = slide ? distributed(slide.elements, axis) : null;
  if (!places) return null;
  const key = axis === "horizontal" ? "xPt" : "yPt";
  return {
    deck: withActiveSlide(deck, ed, (s) => ({ ...s, elements: s.elements.map((e, i) => (e[key] === places.get(i) ? e : { ...e, [key]: places.get(i)! })) })),
    notice: { tone: "success", key: axis === "horizontal" ? "slides.distributeH" : "slides.distributeV" },
  };
};

export const groupSelection = ({ deck, ed, env }: OpInput): OpResult | null => {
  const slide = activeSlide(deck, ed);
  const ids = [...ed.selectedIds].filter((id) => findElement(slide, id) !== undefined);
  if (ids.length < 2) return null;
  const group = `grp-${env.now()}`;
  const groupOf = new Map(ed.groupOf);
  for (const id of ids) groupOf.set(id, group);
  return { state: { groupOf }, notice: { tone: "success", key: "slides.groupedToast", values: { count: ids.length } } };
};

export const ungroupSelection = ({ ed }: OpInput): OpResult | null => {
  const groups = new Set<string>();
  for (const id of ed.selectedIds) {
    const g = ed.groupOf.get(id);
    if (g !== undefined) groups.add(g);
  }
  if (groups.size === 0) return null;
  const groupOf = new Map([...ed.groupOf].filter(([, g]) => !groups.has(g)));
  return { state: { groupOf }, notice: { tone: "info", key: "slides.ungroupedToast" } };
};

export const toggleLock = (id?: string) => ({ ed }: OpInput): OpResult | null => {
  const target = id ?? ed.selectedId;
  if (target === null) return null;
  const locked = !ed.lockedIds.has(target);
  return { state: { lockedIds: withSet(ed.lockedIds, target, locked) }, notice: { tone: "info", key: locked ? "slides.elLockedToast" : "slides.elUnlockedToast" } };
};

export const unlockAll = ({ deck, ed }: OpInput): OpResult | null => {
  const slide = activeSlide(deck, ed);
  if (!slide) return null;
  const lockedIds = new Set(ed.lockedIds);
  for (const e of slide.elements) lockedIds.delete(e.id);
  return { state: { lockedIds }, notice: { tone: "info", key: "slides.unlockedAllToast" } };
};

type FlagSet = "shadowIds";

export const toggleFlag = (set: FlagSet) => ({ ed }: OpInput): OpResult | null =>
  ed.selectedId === null ? null : { state: { [set]: withSet(ed[set], ed.selectedId, !ed[set].has(ed.selectedId)) } };

/** Dashes the outline (drawing one in the theme's colour where there is none), or makes it solid again. */
export const toggleDashed = (input: OpInput): OpResult | null => {
  const { deck, ed } = input;
  const e = primary(input);
  if (!e) return null;
  const style = { ...e.style };
  if (style.strokeDash) delete style.strokeDash;
  else {
    style.strokeDash = "dash";
    if (style.stroke === null) Object.assign(style, { stroke: deck.theme.primary, strokeWidthPt: e.style.strokeWidthPt || 2 });
  }
  return { deck: patchOne(deck, ed, e.id, (x) => ({ ...x, style: inStyleOrder(style) })) };
};

/** Mirrors the element left to right or top to bottom; a line turns to the mirrored slope instead. */
export const toggleFlip = (axis: "flipH" | "flipV") => (input: OpInput): OpResult | null => {
  const { deck, ed } = input;
  const e = primary(input);
  if (!e) return null;
  if (e.kind === "shape" && e.shape === "line") {
    const turn = Number.isFinite(e.rotationDeg) ? e.rotationDeg : 0;
    const mirrored = (((axis === "flipH" ? 180 - turn : -turn) % 360) + 360) % 360;
    return { deck: patchOne(deck, ed, e.id, (x) => ({ ...x, rotationDeg: mirrored })) };
  }
  const style = { ...e.style };
  if (style[axis]) delete style[axis];
  else style[axis] = true;
  return { deck: patchOne(deck, ed, e.id, (x) => ({ ...x, style: inStyleOrder(style) })) };
};

export const toggleFormatPainter = (input: OpInput): OpResult | null => {
  const { ed } = input;
  if (ed.formatPainter !== null) return { state: { formatPainter: null } };
  const e = primary(input);
  if (!e) return null;
  return {
    state: { formatPainter: { style: structuredClone(e.style), hasShadow: ed.shadowIds.has(e.id) } },
    notice: { tone: "info", key: "slides.formatPainterActive" },
  };
};

export const changeElementAnim = (entry: ElementAnim | null) => ({ deck, ed }: OpInput): OpResult | null => {
  const id = ed.selectedId;
  const slide = activeSlide(deck, ed);
  if (id === null || !slide) return null;
  const anims = new Map(ed.elementAnims);
  if (entry === null || entry.effect === "none") {
    anims.delete(id);
    return { state: { elementAnims: anims } };
  }
  const existing = ed.elementAnims.get(id);
  let order = entry.order;
  if (existing === undefined) {
    let high = 0;
    for (const e of slide.elements) high = Math.max(high, ed.elementAnims.get(e.id)?.order ?? 0);
    order = high + 1;
  }
  anims.set(id, { effect: entry.effect, order });
  return { state: { elementAnims: anims } };
};

/** The build steps of a slide: the distinct rounded orders of its animated elements, ascending. */
export function buildSteps(elements: readonly SlideElement[], anims: ReadonlyMap<string, ElementAnim> | undefined): number[] {
  if (!anims) return [];
  const steps = new Set<number>();
  for (const e of elements) {
    const a = anims.get(e.id);
    if (a && a.effect !== "none" && a.order > 0) steps.add(Math.max(1, Math.round(a.order)));
  }
  return [...steps].sort((a, b) => a - b);
}

/** Moves one element a place up or down in the build order and renumbers the animated elements 1, 2, … */
export function moveAnimationStep(
  elements: readonly SlideElement[],
  anims: ReadonlyMap<string, ElementAnim>,
  id: string,
  direction: "up" | "down",
): ReadonlyMap<string, ElementAnim> {
  const listed = elements
    .filter((e) => {
      const a = anims.get(e.id);
      return a !== undefined && a.effect !== "none";
    })
    .sort((a, b) => (anims.get(a.id)!.order || 1) - (anims.get(b.id)!.order || 1) || a.zIndex - b.zIndex);
  const at = listed.findIndex((e) => e.id === id);
  const to = direction === "up" ? at - 1 : at + 1;
  if (at < 0 || to < 0 || to >= listed.length) return anims;
  [listed[at], listed[to]] = [listed[to], listed[at]];
  const next = new Map(anims);
  listed.forEach((e, i) => next.set(e.id, { ...anims.get(e.id)!, order: i + 1 }));
  return next;
}

export const applyElementToAllSlides = ({ deck, ed, env }: OpInput): OpResult | null => {
  const source = primary({ deck, ed });
  if (!source || deck.slides.length < 2) return null;
  const now = env.now();
  const active = deck.slides.indexOf(activeSlide(deck, ed)!);
  let next = deck;
  deck.slides.forEach((_, i) => {
    if (i === active) return;
    next = withSlide(next, i, (s) => ({
      ...s,
      elements: [...s.elements, { ...structuredClone(source), id: uniqueId(next, `el-all-${now}-${i}`), zIndex: aboveAll(s) }],
    }));
  });
  return { deck: next, notice: { tone: "success", key: "slides.appliedElAll", values: { count: deck.slides.length - 1 } } };
};

export const resetElementStyle = ({ deck, ed }: OpInput): OpResult | null => {
  const e = primary({ deck, ed });
  if (!e) return null;
  const style = { ...e.style, opacity: 1, fill: e.kind === "shape" ? deck.theme.surface : null, stroke: null, strokeWidthPt: 0, cornerRadiusPt: 0 };
  delete style.strokeDash;
  delete style.flipH;
  delete style.flipV;
  return {
    deck: patchOne(deck, ed, e.id, (x) => ({ ...x, rotationDeg: 0, style })),
    state: { shadowIds: withSet(ed.shadowIds, e.id, false) },
    notice: { tone: "info", key: "slides.resetElStyleDone" },
  };
};

