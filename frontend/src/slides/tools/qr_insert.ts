// Puts a QR picture on the active slide, in its lower right corner, 40 points in.
import type { SlideElement } from "../../model";
import { activeSlide, uniqueId, withActiveSlide } from "../ops/deck";
import { fullStyle } from "../ops/insert";
import type { OpInput, OpResult } from "../ops/types";

export const QR_PRESETS = [
  { label: "Classic", dark: "#0f172a", light: "#ffffff" },
  { label: "Cobalt", dark: "#0e6785", light: "#ffffff" },
  { label: "Emerald", dark: "#065f46", light: "#ffffff" },
  { label: "Inverted", dark: "#ffffff", light: "#0b192c" },
] as const;

export const insertQr = (pngDataUrl: string) => ({ deck, ed, env }: OpInput): OpResult | null => {
  const slide = activeSlide(deck, ed);
  if (slide === undefined || !/^data:image\/png[;,]/i.test(pngDataUrl)) return null;
  const element: SlideElement = {
    id: uniqueId(deck, `qr-${env.now()}`),
    kind: "image",
    xPt: Math.round(deck.widthPt - 208),
    yPt: Math.round(deck.heightPt - 208),
    widthPt: 168,
    heightPt: 168,
    rotationDeg: 0,
    zIndex: slide.elements.length + 3,
    text: null,
    shape: null,
    imageDataUrl: pngDataUrl,
    table: null,
    chart: null,
    style: fullStyle({ fill: "#ffffff", stroke: "#e2e8f0", strokeWidthPt: 1, textColor: null, fontSizePt: 14, align: "center", cornerRadiusPt: 8, opacity: 1 }),
  };
  return {
    deck: withActiveSlide(deck, ed, (s) => ({ ...s, elements: [...s.elements, element] })),
    state: { selectedId: element.id, selectedIds: new Set() },
    notice: { tone: "success", key: "slides.qrInserted" },
  };
};
