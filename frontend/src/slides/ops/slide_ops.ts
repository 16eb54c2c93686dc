// Operations on whole slides and on deck settings.
import type { Presentation, Slide, SlideAspect, SlideTransition } from "../../model";
import { activeSlide, effectiveIndex, titlePlaceholder, uniqueId, withActiveSlide, withSlide } from "./deck";
import { fullStyle, STARTER_TEXT, type StarterLanguage } from "./insert";
import type { OpInput, OpResult } from "./types";

export function newSlide(deck: Presentation, now: number, language: StarterLanguage = "tr"): Slide {
  const texts = STARTER_TEXT[language];
  const n = deck.slides.length + 1;
  const width = Math.round(deck.widthPt - 128);
  const id = uniqueId(deck, `slide-${now}`);
  const box = (letter: string, y: number, h: number, z: number, text: string, color: string, size: number, bold: boolean) => ({
    id: uniqueId(deck, `el-${now}-${letter}`),
    kind: "textBox" as const,
    xPt: 64,
    yPt: y,
    widthPt: width,
    heightPt: h,
    rotationDeg: 0,
    zIndex: z,
    text,
    shape: null,
    imageDataUrl: null,
    table: null,
    chart: null,
    style: fullStyle({ textColor: color, fontSizePt: size, bold }),
  });
  return {
    id,
    title: texts.slideTitle(n),
    layout: "content",
    background: null,
    elements: [
      box("h", 48, 64, 1, texts.slideHeading(n), deck.theme.primary, 34, true),
      box("b", 136, 260, 2, texts.slideBody, deck.theme.textPrimary, 22, false),
    ],
    notes: "",
    transition: "fade",
    hidden: false,
  };
}

export const addSlide = ({ deck, env }: OpInput): OpResult => {
  const slide = newSlide(deck, env.now(), env.language);
  return { deck: { ...deck, slides: [...deck.slides, slide] }, state: { activeIdx: deck.slides.length, selectedId: null } };
};

export const duplicateSlide = ({ deck, ed, env }: OpInput): OpResult | null => {
  const index = effectiveIndex(deck, ed);
  const source = deck.slides[index];
  if (source === undefined) return null;
  const copy: Slide = { ...structuredClone(source), id: uniqueId(deck, `slide-${env.now()}`), title: `${source.title} (Kopya)` };
  const slides = [...deck.slides.slice(0, index + 1), copy, ...deck.slides.slice(index + 1)];
  return { deck: { ...deck, slides }, state: { activeIdx: index + 1 }, notice: { tone: "success", key: "slides.slideDuplicated" } };
};

export const deleteSlide = ({ deck, ed }: OpInput): OpResult | null => {
  if (deck.slides.length <= 1) return null;
  const index = effectiveIndex(deck, ed);
  return {
    deck: { ...deck, slides: deck.slides.filter((_, i) => i !== index) },
    state: { activeIdx: Math.max(0, index - 1), selectedId: null },
  };
};

export function reorderSlides(deck: Presentation, from: number, to: number): Presentation | null {
  const n = deck.slides.length;
  if (from === to || from < 0 || to < 0 || from >= n || to >= n) return null;
  const slides = [...deck.slides];
  const [moved] = slides.splice(from, 1);
  slides.splice(to, 0, moved);
  return { ...deck, slides };
}

export const reorder = (from: number, to: number) => ({ deck }: OpInput): OpResult | null => {
  const next = reorderSlides(deck, from, to);
  return next ? { deck: next, state: { activeIdx: to } } : null;
};

export const moveSlide = (delta: -1 | 1) => ({ deck, ed }: OpInput): OpResult | null => {
  const index = effectiveIndex(deck, ed);
  const next = reorderSlides(deck, index, index + delta);
  return next ? { deck: next, state: { activeIdx: index + delta } } : null;
};

export const toggleHidden = (index?: number) => ({ deck, ed }: OpInput): OpResult | null => {
  const at = index ?? effectiveIndex(deck, ed);
  if (deck.slides[at] === undefined) return null;
  return { deck: withSlide(deck, at, (s) => ({ ...s, hidden: !s.hidden })) };
};

export const stripAllNotes = ({ deck }: OpInput): OpResult => {
  const count = deck.slides.filter((s) => s.notes.trim() !== "").length;
  if (count === 0) return { notice: { tone: "info", key: "slides.stripNotesEmpty" } };
  return {
    deck: { ...deck, slides: deck.slides.map((s) => (s.notes === "" ? s : { ...s, notes: "" })) },
    notice: { tone: "success", key: "slides.stripNotesDone", values: { count } },
  };
};

export const changeAspect = (aspect: SlideAspect) => ({ deck }: OpInput): OpResult => {
  const [widthPt, heightPt] = aspect === "standard4x3" ? [800, 600] : [960, 540];
  return { deck: { ...deck, aspect, widthPt, heightPt } };
};

export const toggleSlideNumbers = ({ deck }: OpInput): OpResult => ({ deck: { ...deck, showSlideNumbers: !deck.showSlideNumbers } });

export const changeFooterText = (text: string) => ({ deck }: OpInput): OpResult => ({
  deck: { ...deck, footerText: text === "" ? null : text },
});

export const changeTransition = (transition: SlideTransition) => ({ deck, ed }: OpInput): OpResult | null =>
  activeSlide(deck, ed) ? { deck: withActiveSlide(deck, ed, (s) => ({ ...s, transition })) } : null;

export const applyTransitionToAll = ({ deck, ed }: OpInput): OpResult | null => {
  const slide = activeSlide(deck, ed);
  if (!slide) return null;
  return { deck: { ...deck, slides: deck.slides.map((s) => (s.transition === slide.transition ? s : { ...s, transition: slide.transition })) } };
};

export const setNotes = (notes: string) => ({ deck, ed }: OpInput): OpResult | null =>
  activeSlide(deck, ed) ? { deck: withActiveSlide(deck, ed, (s) => ({ ...s, notes })) } : null;

/** The slide's title; on a slide with a title placeholder, the placeholder's text too. */
export const setSlideTitle = (title: string) => ({ deck, ed }: OpInput): OpResult | null =>
  activeSlide(deck, ed)
    ? {
        deck: withActiveSlide(deck, ed, (s) => {
          const holder = titlePlaceholder(s);
          return { ...s, title, elements: holder ? s.elements.map((e) => (e === holder ? { ...e, text: title } : e)) : s.elements };
        }),
      }
    : null;

export const showSlide = (index: number) => ({ deck }: OpInput): OpResult | null =>
  index >= 0 && index < deck.slides.length ? { state: { activeIdx: index, selectedId: null } } : null;

function words(text: string): number {
  const t = text.trim();
  return t === "" ? 0 : t.split(/\s+/).length;
}

// Per-slide word counts, kept as long as the slide record lives: an edit recounts one slide only.
const slideWords = new WeakMap<Slide, number>();

function wordsOf(slide: Slide): number {
  let n = slideWords.get(slide);
  if (n === undefined) {
    n = words(slide.notes);
    for (const e of slide.elements) n += words(e.text ?? "");
    slideWords.set(slide, n);
  }
  return n;
}

/** Minutes to present the visible slides: 130 words a minute plus 15 seconds a slide, at least 1. */
export function talkMinutes(deck: Presentation): number {
  let total = 0;
  let slides = 0;
  for (const s of deck.slides) {
    if (s.hidden) continue;
    slides++;
    total += wordsOf(s);
  }
  const seconds = Math.round((total / 130) * 60 + 15 * slides);
  return Math.max(1, Math.round(seconds / 60));
}

export function notesCounts(notes: string): { words: number; chars: number } {
  return { words: words(notes), chars: notes.length };
}

/** The jump field's text read as a slide number (from 1), or null when it is not one. */
export function jumpTarget(text: string, count: number): number | null {
  const t = Math.round(Number(text.trim() === "" ? NaN : text));
  return Number.isFinite(t) && t >= 1 && t <= count ? t : null;
}
