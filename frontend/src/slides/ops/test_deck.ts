// Small decks for the operation tests: `deck(slide(el(...)))` reads like the deck it builds.
import type { Presentation, Slide, SlideElement } from "../../model";
import { deepSeaTheme } from "../../model";
import { fullStyle } from "./insert";
import { initialEditorState, type EditorState, type OpInput } from "./types";

export function el(id: string, x = 0, y = 0, w = 100, h = 50, more: Partial<SlideElement> = {}): SlideElement {
  return {
    id,
    kind: "textBox",
    xPt: x,
    yPt: y,
    widthPt: w,
    heightPt: h,
    rotationDeg: 0,
    zIndex: 1,
    text: null,
    shape: null,
    imageDataUrl: null,
    table: null,
    chart: null,
    style: fullStyle({ textColor: "#f1f5f9" }),
    ...more,
  };
}

export function slide(id: string, ...elements: SlideElement[]): Slide {
  return { id, title: id, layout: "content", background: null, elements, notes: "", transition: "none", hidden: false };
}

export function deck(...slides: Slide[]): Presentation {
  return {
    metadata: { title: "", author: "", subject: "", keywords: "", createdAt: null, modifiedAt: null, language: null },
    aspect: "widescreen16x9",
    widthPt: 960,
    heightPt: 540,
    theme: deepSeaTheme(),
    showSlideNumbers: false,
    footerText: null,
    slides,
    passthrough: [],
  };
}

export const NOW = 1700000000000;

export function input(d: Presentation, ed: Partial<EditorState> = {}): OpInput {
  return { deck: d, ed: { ...initialEditorState(), ...ed }, env: { now: () => NOW, language: "tr" } };
}
