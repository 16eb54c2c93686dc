// One render pass of a page: canvas, link hotspots, form fields and text spans. The render
// rotation is the page's own plus the view's, so /Rotate pages stand upright.
import type { PDFDocumentProxy } from "./renderer";
import { loadPdfJs } from "./renderer";
import { joinTextItems } from "../ops/page_text";
import { isSafeLink, linkBox, fieldFromWidget, type PageField, type PageLink } from "../ops/page_items";
import { pixelRatio } from "../ops/view_math";
import type { PageFrame } from "../ops/page_space";

export interface TextRun {
  text: string;
  /** The start of the run's baseline on the canvas. */
  left: number;
  top: number;
  fontSize: number;
  minWidth: number;
  /** The baseline's direction in degrees, clockwise on screen: a turned view or page turns it. */
  angle: number;
}

/** A text item placed by `t`, its transform already combined with the viewport's. */
export function textRun(text: string, t: readonly number[], width: number, scale: number): TextRun {
  const fontSize = Math.max(6, Math.hypot(t[2], t[3]));
  const angle = Math.round((Math.atan2(t[1], t[0]) * 18000) / Math.PI) / 100 || 0;
  return { text, left: t[4], top: t[5], fontSize, minWidth: Math.max(0.5 * fontSize, width * scale), angle };
}

export interface RenderedPage {
  /** How the page stands on the screen. */
  frame: PageFrame;
  width: number;
  height: number;
  links: PageLink[];
  fields: PageField[];
  runs: TextRun[];
  text: string;
}

export interface RenderOptions {
  zoom: number;
  rotation: number;
  details: boolean;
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
  const ctx = canvas.getContext("2d");
  if (ctx === null) throw new Error("Canvas unavailable");
  const task = page.render({ canvasContext: ctx, canvas, viewport, transform: r === 1 ? undefined : [r, 0, 0, r, 0, 0] });
  o.onTask?.(() => task.cancel());
  await task.promise;
  const out: RenderedPage = { frame, width: viewport.width, height: viewport.height, links: [], fields: [], runs: [], text: "" };
  if (!o.details || o.isCancelled()) return out;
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
  try {
    const content = await page.getTextContent();
    const items = content.items as { str?: unknown; transform?: number[]; width?: number }[];
    out.text = joinTextItems(items);
    for (const item of items) {
      if (out.runs.length >= 1500) break;
      if (typeof item.str !== "string" || item.str.trim() === "" || !item.transform) continue;
      out.runs.push(textRun(item.str, lib.Util.transform(viewport.transform, item.transform), item.width ?? 0, viewport.scale));
    }
  } catch {
    out.runs = [];
    out.text = "";
  }
  return out;
}
