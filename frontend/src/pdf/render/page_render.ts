// One render pass of a page: canvas, link hotspots, form fields and text spans. The render
// rotation is the page's own plus the view's, so /Rotate pages stand upright.
import type { PDFPageProxy, PageViewport } from "pdfjs-dist/legacy/build/pdf.mjs";
import type { PDFDocumentProxy } from "./renderer";
import { loadPdfJs } from "./renderer";
import { joinTextItems } from "../ops/page_text";
import { isSafeLink, linkBox, fieldFromWidget, type PageField, type PageLink } from "../ops/page_items";
import { pixelRatio } from "../ops/view_math";
import type { PageFrame } from "../ops/page_space";
import { lineExtent, type Measure, type TextItemGeometry } from "../ops/text_boxes";
import { canvasMeasure } from "./measure";
import { textItemsOf } from "./text_items";
import { paintPage } from "./paint";

export interface TextRun {
  text: string;
  /** The item of the page's text this run shows. */
  item: number;
  /** The start of the run's baseline on the canvas. */
  left: number;
  top: number;
  fontSize: number;
  fontFamily: string;
  /** The font's ascent in em: the span is raised by it so that it lies over its glyphs. */
  ascent: number;
  /** Stretches the span's text to the item's own advance. */
  scaleX: number;
  /** The baseline's direction in degrees, clockwise on screen: a turned view or page turns it. */
  angle: number;
}

/** The span of one text item, `t` its transform already combined with the viewport's. */
export function textRun(item: TextItemGeometry, index: number, t: readonly number[], scale: number, measure: Measure): TextRun {
  const fontSize = Math.max(1, Math.hypot(t[2], t[3]));
  const fontFamily = item.fontFamily ?? "sans-serif";
  const angle = Math.round((Math.atan2(t[1], t[0]) * 18000) / Math.PI) / 100 || 0;
  const natural = (measure.width(item.str, fontFamily) * fontSize) / 100;
  const scaleX = natural > 0 && item.width > 0 ? (item.width * scale) / natural : 1;
  return { text: item.str, item: index, left: t[4], top: t[5], fontSize, fontFamily, ascent: lineExtent(item, measure).ascent, scaleX, angle };
}

export interface RenderedPage {
  /** The page drawn, 1-based. */
  page: number;
  /** How the page stands on the screen. */
  frame: PageFrame;
  width: number;
  height: number;
  links: PageLink[];
  fields: PageField[];
  runs: TextRun[];
  /** Every text item of the page, for boxes over selected text. */
  items: TextItemGeometry[];
  text: string;
}

export interface RenderOptions {
  zoom: number;
  rotation: number;
  /** Links and form fields. */
  details: boolean;
  /** The selectable text. */
  text: boolean;
  isCancelled: () => boolean;
  onTask?: (cancel: () => void) => void;
}

export async function renderPage(doc: PDFDocumentProxy, n: number, canvas: HTMLCanvasElement, o: RenderOptions): Promise<RenderedPage | null> {
  const lib = await loadPdfJs();
  const page = await doc.getPage(n);
  if (o.isCancelled()) return null;
  const frame: PageFrame = { view: page.view as [number, number, number, number], pageRotation: page.rotate, viewRotation: o.rotation, zoom: o.zoom };
  const viewport = page.getViewport({ scale: o.zoom, rotation: (page.rotate + o.rotation) % 360 });
  const r = pixelRatio(viewport.width, viewport.height, window.devicePixelRatio);
  canvas.width = Math.max(1, Math.floor(viewport.width * r));
  canvas.height = Math.max(1, Math.floor(viewport.height * r));
  canvas.style.width = `${Math.floor(viewport.width)}px`;
  canvas.style.height = `${Math.floor(viewport.height)}px`;
  await paintPage({ doc, page, canvas, viewport, transform: r === 1 ? undefined : [r, 0, 0, r, 0, 0], onTask: o.onTask });
  const out: RenderedPage = { page: n, frame, width: viewport.width, height: viewport.height, links: [], fields: [], runs: [], items: [], text: "" };
  if (o.isCancelled()) return out;
  if (o.details) await readDetails(page, n, frame, out);
  if (o.text) await readText(lib, page, viewport, out);
  return out;
}

/**
 * Whether a pass's text and hotspots lie over the canvas as the view now asks for it. The canvas is
 * resized as soon as a new pass starts; what an earlier zoom, turn or page placed must not be shown
 * (nor selected) over it meanwhile.
 */
export function drawnAs(r: RenderedPage, page: number, zoom: number, rotation: number): boolean {
  return r.page === page && r.frame.zoom === zoom && r.frame.viewRotation === rotation;
}

async function readDetails(page: PDFPageProxy, n: number, frame: PageFrame, out: RenderedPage) {
  try {
    const anns = (await page.getAnnotations()) as Record<string, unknown>[];
    let index = 0;
    for (const a of anns) {
      index++;
      if (a.subtype === "Link" && isSafeLink(a.url)) {
        const box = linkBox(a.rect, frame);
        if (box) out.links.push({ id: `lnk-${out.links.length + 1}`, url: String(a.url).trim(), ...box });
      } else if (a.subtype === "Widget") {
        const field = fieldFromWidget(a, n, index, frame);
        if (field) out.fields.push(field);
      }
    }
  } catch {
    out.links = [];
    out.fields = [];
  }
}

async function readText(lib: Awaited<ReturnType<typeof loadPdfJs>>, page: PDFPageProxy, viewport: PageViewport, out: RenderedPage) {
  try {
    const content = await page.getTextContent();
    out.items = textItemsOf(content);
    out.text = joinTextItems(out.items);
    out.items.forEach((item, i) => {
      if (out.runs.length >= 1500 || item.str.trim() === "") return;
      out.runs.push(textRun(item, i, lib.Util.transform(viewport.transform, item.transform as number[]), viewport.scale, canvasMeasure));
    });
  } catch {
    out.runs = [];
    out.items = [];
    out.text = "";
  }
}
