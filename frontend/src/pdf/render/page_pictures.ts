// Pages drawn into off-screen canvases: the organizer's card pictures, rebuilds and the burnt pages
// of redaction.
import type { PDFDocumentProxy } from "./renderer";
import { paintPage } from "./paint";

export interface PagePicture {
  canvas: HTMLCanvasElement;
  /** The page's size in points at scale 1 and the rendered rotation. */
  widthPt: number;
  heightPt: number;
}

/** Page n at `scale`, turned by its own rotation plus `extraRotation`; `size` makes the pixel sizes whole. */
export async function renderPagePicture(doc: PDFDocumentProxy, n: number, scale: number, extraRotation = 0, size: (v: number) => number = Math.floor): Promise<PagePicture> {
  const page = await doc.getPage(n);
  const rotation = (page.rotate + extraRotation) % 360;
  const unit = page.getViewport({ scale: 1, rotation });
  const viewport = page.getViewport({ scale, rotation });
  const canvas = document.createElement("canvas");
  canvas.width = Math.max(1, size(viewport.width));
  canvas.height = Math.max(1, size(viewport.height));
  const ctx = canvas.getContext("2d");
  if (ctx === null) throw new Error("Canvas unavailable");
  ctx.fillStyle = "#ffffff";
  ctx.fillRect(0, 0, canvas.width, canvas.height);
  await paintPage({ doc, page, canvas, viewport });
  return { canvas, widthPt: unit.width, heightPt: unit.height };
}
