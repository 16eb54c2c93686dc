// Small steps on the deck that every operation uses. Each returns new records only along the
// changed path; untouched slides and elements keep their identity.
import type { Presentation, Slide, SlideElement } from "../../model";
import type { EditorState } from "./types";

const I32_MIN = -2147483648;
const I32_MAX = 2147483647;

/** The shown slide's index: the requested one, within the deck. */
export function effectiveIndex(deck: Presentation, ed: Pick<EditorState, "activeIdx">): number {
  return Math.max(0, Math.min(ed.activeIdx, Math.max(0, deck.slides.length - 1)));
}

export function activeSlide(deck: Presentation, ed: Pick<EditorState, "activeIdx">): Slide | undefined {
  return deck.slides[effectiveIndex(deck, ed)];
}

export function withSlide(deck: Presentation, index: number, f: (slide: Slide) => Slide): Presentation {
  const slide = deck.slides[index];
  if (slide === undefined) return deck;
  const next = f(slide);
  if (next === slide) return deck;
  return { ...deck, slides: deck.slides.map((s, i) => (i === index ? next : s)) };
}

export function withActiveSlide(deck: Presentation, ed: EditorState, f: (slide: Slide) => Slide): Presentation {
  return withSlide(deck, effectiveIndex(deck, ed), f);
}

export function withElements(slide: Slide, f: (element: SlideElement) => SlideElement): Slide {
  let changed = false;
  const elements = slide.elements.map((e) => {
    const next = f(e);
    if (next !== e) changed = true;
    return next;
  });
  return changed ? { ...slide, elements } : slide;
}

export function withElement(slide: Slide, id: string, f: (element: SlideElement) => SlideElement): Slide {
  // Ids can repeat in decks from files: only the first such element is the one the editor edits.
  const index = slide.elements.findIndex((e) => e.id === id);
  if (index < 0) return slide;
  const next = f(slide.elements[index]);
  if (next === slide.elements[index]) return slide;
  return { ...slide, elements: slide.elements.map((e, i) => (i === index ? next : e)) };
}

export function findElement(slide: Slide | undefined, id: string | null): SlideElement | undefined {
  if (slide === undefined || id === null) return undefined;
  return slide.elements.find((e) => e.id === id);
}

/** A number fit to store: the value when finite, else the fallback. */
export function finite(value: number, fallback: number): number {
  return Number.isFinite(value) ? value : fallback;
}

/** A stacking value within the 32-bit range the model allows. */
export function saturateZ(value: number): number {
  if (Number.isNaN(value)) return 0;
  return Math.max(I32_MIN, Math.min(I32_MAX, Math.round(value)));
}

export function highestZ(slide: Slide): number {
  let high = -Infinity;
  for (const e of slide.elements) high = Math.max(high, e.zIndex);
  return high;
}

/** One above the highest on the slide, at least 2. */
export function aboveAll(slide: Slide): number {
  return saturateZ(Math.max(highestZ(slide), 1) + 1);
}

export function clamp(value: number, low: number, high: number): number {
  // A box wider than the slide has no room: it stays at the low edge.
  return Math.max(low, Math.min(value, high));
}

/** The prefix and the time, with "-2", "-3", … when that id is already in the deck. */
export function uniqueId(deck: Presentation, base: string): string {
  const taken = new Set<string>();
  for (const s of deck.slides) {
    taken.add(s.id);
    for (const e of s.elements) taken.add(e.id);
  }
  if (!taken.has(base)) return base;
  for (let n = 2; ; n++) {
    const candidate = `${base}-${n}`;
    if (!taken.has(candidate)) return candidate;
  }
}

export function withSet<T>(set: ReadonlySet<T>, value: T, on: boolean): ReadonlySet<T> {
  if (set.has(value) === on) return set;
  const next = new Set(set);
  if (on) next.add(value);
  else next.delete(value);
  return next;
}

/**
 * The slide's title placeholder, as a reader marks it ("s{slide}-title-{k}"): its text is the
 * slide's title, so the inspector, the outline, the handout and the slide itself agree.
 */
export function titlePlaceholder(slide: Slide): SlideElement | undefined {
  return slide.elements.find((e) => /^s\d+-title-\d+$/.test(e.id));
}

/** The title a placeholder's text gives: its first line that is not blank. */
export function titleOfText(text: string | null): string {
  return (text ?? "").split("\n").find((line) => line.trim() !== "")?.trim() ?? "";
}
