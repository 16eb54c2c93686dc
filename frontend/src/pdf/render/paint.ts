// Painting a page into a 2D context, the one way every picture of a page is made (the view, its
// thumbnails, rebuilds and the redaction burn): annotation objects this program wrote into the file
// are left to the view's own drawing of the annotation list.
import type { PDFDocumentProxy, PDFPageProxy, PageViewport, RenderTask } from "pdfjs-dist/legacy/build/pdf.mjs";
import { isOwnAnnotation, type RendererAnnotation } from "../ops/own_annotations";
import { loadPdfJs } from "./renderer";

async function hideOwnAnnotations(doc: PDFDocumentProxy, page: PDFPageProxy): Promise<boolean> {
  let own: string[];
  try {
    own = ((await page.getAnnotations()) as RendererAnnotation[]).filter(isOwnAnnotation).map((a) => String(a.id));
  } catch {
    return false;
  }
  for (const id of own) doc.annotationStorage.setValue(id, { noView: true });
  return own.length > 0;
}

export interface PaintRequest {
  doc: PDFDocumentProxy;
  page: PDFPageProxy;
  canvas: HTMLCanvasElement;
  viewport: PageViewport;
  /** Device pixels per CSS pixel, when not 1. */
  transform?: number[];
  onTask?: (cancel: () => void) => void;
}

export async function paintPage(r: PaintRequest): Promise<void> {
  const lib = await loadPdfJs();
  const ctx = r.canvas.getContext("2d");
  if (ctx === null) throw new Error("Canvas unavailable");
  const hidden = await hideOwnAnnotations(r.doc, r.page);
  const task: RenderTask = r.page.render({
    canvasContext: ctx,
    canvas: r.canvas,
    viewport: r.viewport,
    transform: r.transform,
    annotationMode: hidden ? lib.AnnotationMode.ENABLE_STORAGE : lib.AnnotationMode.ENABLE,
  });
  r.onTask?.(() => task.cancel());
  await task.promise;
}
