// The slide show's own state and every change to it, without the DOM: the view only measures, draws
// and forwards keys, clicks and clock ticks here. Nothing of it is stored in the deck.
import type { Presentation, Slide } from "../../model";

export type Screen = "none" | "black" | "white";
export const INK_COLOURS = ["#fb7185", "#38bdf8", "#facc15", "#ffffff"] as const;
export const AUTOPLAY_INTERVALS = [3, 5, 10] as const;

export interface PresenterState {
  index: number;
  step: number;
  laser: boolean;
  ink: boolean;
  inkColour: string;
  screen: Screen;
  elapsed: number;
  perSlide: Readonly<Record<string, number>>;
  timingsOpen: boolean;
  autoplay: boolean;
  interval: number;
  notesSize: number;
  helpOpen: boolean;
  gridOpen: boolean;
  /** Grows whenever the ink layer must be wiped. */
  inkClears: number;
  /** Past the last slide: the black end screen, which the next step leaves the show from. */
  ended: boolean;
}

/** What the changes need to know of the deck: visible count and the current slide's build steps. */
export interface ShowFacts {
  count: number;
  steps: number;
}

export function visibleSlides(deck: Presentation): Slide[] {
  return deck.slides.filter((s) => !s.hidden);
}

/**
 * Where the show opens: the first visible slide, or the active slide's place among the visible ones.
 * A hidden active slide thereby opens at the next visible slide (the last one when none follows).
 */
export function startIndex(deck: Presentation, activeIdx: number, fromFirst: boolean): number {
  if (fromFirst) return 0;
  let before = 0;
  for (let i = 0; i < Math.min(activeIdx, deck.slides.length); i++) if (!deck.slides[i].hidden) before++;
  return before;
}

export function initialPresenter(initialIndex: number, count: number): PresenterState {
  return {
    index: Math.max(0, Math.min(Math.trunc(initialIndex) || 0, count - 1)),
    step: 0,
    laser: false,
    ink: false,
    inkColour: INK_COLOURS[0],
    screen: "none",
    elapsed: 0,
    perSlide: {},
    timingsOpen: false,
    autoplay: false,
    interval: 5,
    notesSize: 14,
    helpOpen: false,
    gridOpen: false,
    inkClears: 0,
    ended: false,
  };
}

function lastIndex(count: number): number {
  return Math.max(0, count - 1);
}

/** Moves to a slide; a change of slide hides its builds again and wipes the ink. */
function at(s: PresenterState, index: number, count: number): PresenterState {
  const to = Math.max(0, Math.min(index, lastIndex(count)));
  const shown = s.ended ? { ...s, ended: false } : s;
  return to === s.index ? shown : { ...shown, index: to, step: 0, inkClears: s.inkClears + 1 };
}

/** The next build or slide; past the last slide's last build, the end screen. */
export function next(s: PresenterState, f: ShowFacts): PresenterState {
  const t = { ...s, screen: "none" as Screen };
  if (s.step < f.steps) return { ...t, step: s.step + 1 };
  return s.index >= lastIndex(f.count) ? { ...t, ended: true } : at(t, s.index + 1, f.count);
}

/** From the end screen, back to the last slide as it was left; else the previous build or slide. */
export function previous(s: PresenterState, f: ShowFacts): PresenterState {
  const t = { ...s, screen: "none" as Screen };
  if (s.ended) return { ...t, ended: false };
  return s.step > 0 ? { ...t, step: s.step - 1 } : at(t, s.index - 1, f.count);
}

/** A step forward, as a key or a click on the slide takes it: from the end screen it leaves the show. */
export function advance(s: PresenterState, f: ShowFacts): { state: PresenterState; exit?: boolean } {
  return s.ended ? { state: s, exit: true } : { state: next(s, f) };
}

export function goTo(s: PresenterState, n: number, f: ShowFacts): PresenterState {
  return at({ ...s, screen: "none" }, n, f.count);
}

export function first(s: PresenterState, f: ShowFacts): PresenterState {
  return at(s, 0, f.count);
}

export function last(s: PresenterState, f: ShowFacts): PresenterState {
  return at(s, lastIndex(f.count), f.count);
}

export function toggleLaser(s: PresenterState): PresenterState {
  return { ...s, screen: "none", laser: !s.laser, ink: false };
}

export function toggleInk(s: PresenterState): PresenterState {
  return { ...s, screen: "none", ink: !s.ink, laser: false };
}

export function toggleScreen(s: PresenterState, screen: "black" | "white"): PresenterState {
  return { ...s, screen: s.screen === screen ? "none" : screen };
}

export function resetTimer(s: PresenterState): PresenterState {
  return { ...s, screen: "none", elapsed: 0, perSlide: {} };
}

/** One second of the clock, counted for the slide on show. */
export function tick(s: PresenterState, slideId: string | undefined): PresenterState {
  const perSlide = slideId === undefined ? s.perSlide : { ...s.perSlide, [slideId]: (s.perSlide[slideId] ?? 0) + 1 };
  return { ...s, elapsed: s.elapsed + 1, perSlide };
}

/** One autoplay period: whole slides only, wrapping from the last to the first. */
export function autoplayStep(s: PresenterState, count: number): PresenterState {
  if (count < 2) return s;
  const to = (s.index + 1) % count;
  return { ...at(s, to, count), screen: "none", step: 0 };
}

export function notesSize(s: PresenterState, delta: number): PresenterState {
  return { ...s, notesSize: Math.max(12, Math.min(26, s.notesSize + delta)) };
}

export type PresenterKeyAction = { state: PresenterState; exit?: boolean; prevent: boolean } | null;

/** The show's keyboard; the first matching row wins. Null for keys the show leaves alone. */
export function presenterKey(s: PresenterState, key: string, f: ShowFacts): PresenterKeyAction {
  const k = key.length === 1 ? key.toLowerCase() : key;
  if (k === "Escape") {
    if (s.helpOpen) return { state: { ...s, helpOpen: false }, prevent: false };
    if (s.timingsOpen) return { state: { ...s, timingsOpen: false }, prevent: false };
    if (s.gridOpen) return { state: { ...s, gridOpen: false }, prevent: false };
    return { state: s, exit: true, prevent: false };
  }
  if (k === "?" || k === "h") return { state: { ...s, screen: "none", helpOpen: !s.helpOpen, gridOpen: false }, prevent: true };
  if (k === "g") return { state: { ...s, screen: "none", gridOpen: !s.gridOpen, helpOpen: false }, prevent: true };
  if (k === "Home") return { state: first(s, f), prevent: true };
  if (k === "End") return { state: last(s, f), prevent: true };
  if (k === "ArrowRight" || k === " " || k === "PageDown") return { ...advance(s, f), prevent: true };
  if (k === "ArrowLeft" || k === "PageUp") return { state: previous(s, f), prevent: true };
  if (k === "l") return { state: toggleLaser(s), prevent: false };
  if (k === "p") return { state: toggleInk(s), prevent: false };
  if (k === "b") return { state: toggleScreen(s, "black"), prevent: false };
  if (k === "w") return { state: toggleScreen(s, "white"), prevent: false };
  if (/^[1-9]$/.test(k)) return { state: goTo(s, Math.min(f.count - 1, Number(k) - 1), f), prevent: false };
  return null;
}

/** Whole minutes (not wrapped at the hour), a colon, seconds; both at least two digits. */
export function mmss(seconds: number): string {
  const whole = Math.max(0, Math.floor(seconds));
  return `${String(Math.floor(whole / 60)).padStart(2, "0")}:${String(whole % 60).padStart(2, "0")}`;
}

export function share(slideSeconds: number, elapsed: number): number {
  return elapsed > 0 ? Math.round((slideSeconds / elapsed) * 100) : 0;
}

export function slideLabel(slide: Slide, n: number): string {
  return slide.title || `Slide ${n}`;
}

/** The timings as the copy button writes them. */
export function timingsText(deck: Presentation, s: PresenterState, title: string): string {
  const lines = [`# ${deck.metadata.title || "Diapreo"} — ${title} (${mmss(s.elapsed)})`];
  visibleSlides(deck).forEach((slide, i) => {
    const secs = s.perSlide[slide.id] ?? 0;
    lines.push(`- #${i + 1} ${slideLabel(slide, i + 1)}: ${mmss(secs)} (${share(secs, s.elapsed)}%)`);
  });
  return lines.join("\n");
}

const LINK = /(?:^|\b)((?:https?:\/\/|mailto:)[^\s<>()[\]]+)/gi;

/** Web and mail links in texts, each once, in order of first appearance, trailing . , ; cut off. */
export function findLinks(texts: readonly (string | null | undefined)[]): string[] {
  const seen = new Set<string>();
  for (const text of texts) {
    if (!text) continue;
    for (const m of text.matchAll(LINK)) {
      const link = m[1].replace(/[.,;]+$/, "");
      if (link !== "" && !/^(?:https?:\/\/|mailto:)$/i.test(link)) seen.add(link);
    }
  }
  return [...seen];
}

/** The links of a slide: its elements' texts in element order, then its notes. */
export function slideLinks(slide: Slide | undefined): string[] {
  if (!slide) return [];
  return findLinks([...slide.elements.map((e) => e.text), slide.notes]);
}

/** Points to pixels: 1.06, or less so that the slide fits the stage whole. */
export function showScale(stageW: number, stageH: number, widthPt: number, heightPt: number): number {
  if (!(stageW > 0 && stageH > 0 && widthPt > 0 && heightPt > 0)) return 1.06;
  return Math.max(0.05, Math.min(1.06, stageW / widthPt, stageH / heightPt));
}
