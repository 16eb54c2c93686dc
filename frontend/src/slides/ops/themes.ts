// The built-in themes and everything that changes the look of the whole deck: themes, theme colours,
// deck font, the master, slide backgrounds and the brand logo.
import type { Presentation, SlideElement, SlideTheme } from "../../model";
import { activeSlide, withActiveSlide } from "./deck";
import { fullStyle } from "./insert";
import type { OpInput, OpResult } from "./types";

const FONT = "Inter, -apple-system, sans-serif";

function theme(name: string, background: string, surface: string, primary: string, accent: string, textPrimary: string, textMuted: string): SlideTheme {
  return { name, background, surface, primary, accent, textPrimary, textMuted, fontHeading: FONT, fontBody: FONT };
}

export const builtInThemes: readonly SlideTheme[] = [
  theme("Deep Sea Glass", "#0b192c", "#122640", "#38bdf8", "#2dd4bf", "#f1f5f9", "#94a3b8"),
  theme("Clean Studio Light", "#ffffff", "#f1f5f9", "#0e6785", "#0d8a78", "#0f172a", "#475569"),
  theme("Deep Coral Executive", "#1a1118", "#2b1b26", "#fb923c", "#f43f5e", "#fdf2f8", "#cbd5e1"),
  theme("Nordic Slate", "#f8fafc", "#e2e8f0", "#1d4ed8", "#0284c7", "#0f172a", "#475569"),
  theme("Emerald Boardroom", "#071c19", "#0f2d28", "#34d399", "#2dd4bf", "#ecfdf5", "#a7f3d0"),
];

export const deckFontChoices: readonly { value: string; label: string }[] = [
  { value: "Inter, -apple-system, sans-serif", label: "Inter / Sans" },
  { value: "Georgia, 'Times New Roman', serif", label: "Georgia Serif" },
  { value: "'SF Mono', Menlo, monospace", label: "Monospace" },
  { value: "'Avenir Next', -apple-system, sans-serif", label: "Avenir Modern" },
];

export const masterFontChoices: readonly { label: string; value: string }[] = [
  { label: "Inter / System Sans", value: "Inter, -apple-system, BlinkMacSystemFont, sans-serif" },
  { label: "Georgia / Classic Serif", value: 'Georgia, "Times New Roman", serif' },
  { label: "Avenir / Modern Geometric", value: '"Avenir Next", Avenir, "Segoe UI", sans-serif' },
  { label: "Helvetica Neue", value: '"Helvetica Neue", Helvetica, Arial, sans-serif' },
  { label: "JetBrains / Monospace", value: '"JetBrains Mono", Menlo, Monaco, monospace' },
];

export const backgroundGradients: readonly { name: string; value: string }[] = [
  { name: "Deep Sea", value: "linear-gradient(135deg, #0b192c, #0e6785)" },
  { name: "Midnight Indigo", value: "linear-gradient(135deg, #0f172a, #312e81)" },
  { name: "Emerald Reef", value: "linear-gradient(135deg, #064e3b, #0d9488)" },
  { name: "Sunset Copper", value: "linear-gradient(135deg, #431407, #c2410c)" },
  { name: "Pearl Studio", value: "linear-gradient(135deg, #ffffff, #e2e8f0)" },
];

function everyElement(deck: Presentation, f: (e: SlideElement) => SlideElement): Presentation["slides"] {
  return deck.slides.map((s) => ({ ...s, elements: s.elements.map(f) }));
}

type ThemeColour = "textPrimary" | "textMuted" | "primary" | "accent" | "surface" | "background";

/** The theme keys a colour of each kind is most likely taken from, first to last. */
// Text in the page's own colour is meant for a dark picture or shape: it stays.
const TEXT_KEYS: readonly ThemeColour[] = ["textPrimary", "textMuted", "primary", "accent", "surface"];
const FILL_KEYS: readonly ThemeColour[] = ["surface", "primary", "accent", "background", "textPrimary", "textMuted"];
const STROKE_KEYS: readonly ThemeColour[] = ["primary", "accent", "surface", "textMuted", "textPrimary", "background"];

/** A colour taken from the old theme becomes the new theme's colour of that key; any other stays. */
function followTheme(colour: string | null, from: SlideTheme, to: SlideTheme, keys: readonly ThemeColour[]): string | null {
  if (colour === null) return null;
  const c = colour.toLowerCase();
  const key = keys.find((k) => from[k].toLowerCase() === c);
  return key === undefined ? colour : to[key];
}

/**
 * A built-in theme for the deck: slide backgrounds cleared, and the colours elements took from the
 * old theme (text, fills and borders) replaced by the new theme's. A colour set on an element (one
 * the old theme does not hold) stays, so white text on a dark picture stays readable.
 */
export function applyThemeTo(deck: Presentation, name: string): Presentation | null {
  const found = builtInThemes.find((t) => t.name === name);
  if (!found) return null;
  const t = { ...found };
  const old = deck.theme;
  const slides = deck.slides.map((s) => ({
    ...s,
    background: null,
    elements: s.elements.map((e) => {
      const style = {
        ...e.style,
        textColor: followTheme(e.style.textColor, old, t, TEXT_KEYS),
        fill: followTheme(e.style.fill, old, t, FILL_KEYS),
        stroke: followTheme(e.style.stroke, old, t, STROKE_KEYS),
      };
      const same = style.textColor === e.style.textColor && style.fill === e.style.fill && style.stroke === e.style.stroke;
      return same ? e : { ...e, style };
    }),
  }));
  return { ...deck, theme: t, slides };
}

export const applyTheme = (name: string) => ({ deck }: OpInput): OpResult | null => {
  const next = applyThemeTo(deck, name);
  return next ? { deck: next } : null;
};

export const changeThemeColor = (key: "primary" | "accent", color: string) => ({ deck }: OpInput): OpResult => ({
  deck: { ...deck, theme: { ...deck.theme, [key]: color } },
});

export const changeDeckFont = (font: string) => ({ deck }: OpInput): OpResult => ({
  deck: {
    ...deck,
    theme: { ...deck.theme, fontHeading: font, fontBody: font },
    slides: everyElement(deck, (e) => ({ ...e, style: { ...e.style, fontFamily: font } })),
  },
});

export interface MasterChoice {
  theme: SlideTheme;
  footerText: string | null;
  showSlideNumbers: boolean;
  resetSlideBgs: boolean;
}

export const applyMaster = (choice: MasterChoice) => ({ deck }: OpInput): OpResult => ({
  deck: {
    ...deck,
    theme: choice.theme,
    footerText: choice.footerText,
    showSlideNumbers: choice.showSlideNumbers,
    slides: choice.resetSlideBgs ? deck.slides.map((s) => (s.background === null ? s : { ...s, background: null })) : deck.slides,
  },
  notice: { tone: "success", key: "slides.masterApplied" },
});

/** What the master dialog sends for its working values. */
export function masterChoice(
  deck: Presentation,
  working: { theme: SlideTheme; footer: string; showSlideNumbers: boolean; resetSlideBgs: boolean },
): MasterChoice {
  const name = working.theme.name.trim();
  const footer = working.footer.trim();
  return {
    theme: { ...working.theme, name: name === "" ? deck.theme.name : name },
    footerText: footer === "" ? null : footer,
    showSlideNumbers: working.showSlideNumbers,
    resetSlideBgs: working.resetSlideBgs,
  };
}

export const setSlideBackground = (value: string | null, notice?: OpResult["notice"]) => ({ deck, ed }: OpInput): OpResult | null =>
  activeSlide(deck, ed) ? { deck: withActiveSlide(deck, ed, (s) => ({ ...s, background: value })), notice } : null;

export const setBackgroundImage = (dataUrl: string) => (input: OpInput): OpResult | null =>
  /^data:image\//i.test(dataUrl) ? setSlideBackground(`url(${dataUrl})`, { tone: "success", key: "slides.bgImageApplied" })(input) : null;

export const applyBgToAll = ({ deck, ed }: OpInput): OpResult | null => {
  const slide = activeSlide(deck, ed);
  if (!slide) return null;
  const v = slide.background ?? deck.theme.background;
  return { deck: { ...deck, slides: deck.slides.map((s) => (s.background === v ? s : { ...s, background: v })) } };
};

export const BRAND_PREFIX = "brand-logo-";

export function hasBrandLogo(deck: Presentation): boolean {
  return deck.slides.some((s) => s.elements.some((e) => e.id.startsWith(BRAND_PREFIX)));
}

export function logoX(widthPt: number): number {
  return Math.max(12, Math.round(widthPt - 84 - 20));
}

export const placeBrandLogo = (dataUrl: string) => ({ deck }: OpInput): OpResult | null => {
  if (!/^data:image\//i.test(dataUrl)) return null;
  const x = logoX(deck.widthPt);
  const slides = deck.slides.map((s, i) => ({
    ...s,
    elements: [
      ...s.elements.filter((e) => !e.id.startsWith(BRAND_PREFIX)),
      {
        id: `${BRAND_PREFIX}${i}`,
        kind: "image" as const,
        xPt: x,
        yPt: 16,
        widthPt: 84,
        heightPt: 40,
        rotationDeg: 0,
        zIndex: 90,
        text: null,
        shape: null,
        imageDataUrl: dataUrl,
        table: null,
        chart: null,
        style: fullStyle({ opacity: 0.92, fontSizePt: 12, cornerRadiusPt: 4 }),
      },
    ],
  }));
  return { deck: { ...deck, slides }, notice: { tone: "success", key: "slides.brandLogoApplied", values: { count: deck.slides.length } } };
};

export const clearBrandLogo = ({ deck }: OpInput): OpResult => ({
  deck: {
    ...deck,
    slides: deck.slides.map((s) => (s.elements.some((e) => e.id.startsWith(BRAND_PREFIX)) ? { ...s, elements: s.elements.filter((e) => !e.id.startsWith(BRAND_PREFIX)) } : s)),
  },
  notice: { tone: "info", key: "slides.brandLogoRemoved" },
});

