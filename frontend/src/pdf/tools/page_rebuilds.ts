// Flattening and cropping: every page rendered once, its annotations baked in, and the pictures
// handed to the back end's presentation export, which makes one picture page of each.
import type { PdfDocumentState } from "../../model";
import type { Backend } from "../../backend/types";
import { decodeBase64, type PDFDocumentProxy } from "../render/renderer";
import type { PdfSession } from "../render/session";
import { bakeAnnotations, turnCanvas, whiteCanvas } from "../render/page_bake";
import { renderPagePicture, type PagePicture } from "../render/page_pictures";
import { parsePageRange } from "../ops/page_range";
import { CROP_SCALE, croppedSize, cropRect, FLATTEN_SCALE, rebuildPresentation, type CropMargins, type RebuildKind, type RebuiltPage } from "../ops/rebuild_logic";

export interface RebuildResult {
  pdfBase64: string;
  pageCount: number;
}

/** Page n upright (its own rotation) at `scale` with its annotations, then turned by the view. */
async function bakedPage(doc: PDFDocumentProxy, n: number, scale: number, size: (v: number) => number, view: number, pdf: PdfDocumentState): Promise<PagePicture> {
  const page = await renderPagePicture(doc, n, scale, 0, size);
  const baked = await bakeAnnotations(page.canvas, pdf.annotations.filter((a) => a.pageIndex === n - 1));
  page.canvas.width = 0;
  // The page's size as shown: a quarter turn of the view swaps its sides.
  const across = view % 180 !== 0;
  return { canvas: turnCanvas(baked, view), widthPt: across ? page.heightPt : page.widthPt, heightPt: across ? page.widthPt : page.heightPt };
}

function takePng(canvas: HTMLCanvasElement): string {
  const url = canvas.toDataURL("image/png");
  canvas.width = 0;
  return url;
}

/** The picture page whole, in a box of the page's size as shown. */
function wholePage(p: PagePicture): RebuiltPage {
  return { dataUrl: takePng(p.canvas), widthPt: Math.round(p.widthPt), heightPt: Math.round(p.heightPt) };
}

async function rebuild(
  kind: RebuildKind,
  pdf: PdfDocumentState,
  backend: Pick<Backend, "exportPdfBytes">,
  session: PdfSession,
  perPage: (doc: PDFDocumentProxy, n: number) => Promise<RebuiltPage>,
): Promise<RebuildResult> {
  const doc = await session.open(decodeBase64(pdf.pdfBase64));
  const pages: RebuiltPage[] = [];
  try {
    for (let n = 1; n <= doc.numPages; n++) pages.push(await perPage(doc, n));
  } finally {
    void doc.destroy();
  }
  const presentation = rebuildPresentation(kind, pdf, pages, new Date());
  const pdfBase64 = await backend.exportPdfBytes({ kind: "slides", payload: presentation });
  return { pdfBase64, pageCount: Math.max(1, pages.length) };
}

/** Every page upright with its annotations, as pictures of its own size, for printing. */
export async function printedPages(pdf: PdfDocumentState, session: PdfSession): Promise<RebuiltPage[]> {
  const doc = await session.open(decodeBase64(pdf.pdfBase64));
  const pages: RebuiltPage[] = [];
  try {
    for (let n = 1; n <= doc.numPages; n++) pages.push(wholePage(await bakedPage(doc, n, FLATTEN_SCALE, Math.floor, 0, pdf)));
  } finally {
    void doc.destroy();
  }
  return pages;
}

/** Every page as a picture at scale 1.5 with its annotations, at the view rotation. */
export function flattenPdf(pdf: PdfDocumentState, viewRotation: number, backend: Pick<Backend, "exportPdfBytes">, session: PdfSession): Promise<RebuildResult> {
  return rebuild("flatten", pdf, backend, session, async (doc, n) => {
    return wholePage(await bakedPage(doc, n, FLATTEN_SCALE, Math.floor, viewRotation, pdf));
  });
}

/** Pages at scale 1.65 with their annotations; those of the range (all when blank) cut to the margins. */
export function cropPdf(
  pdf: PdfDocumentState,
  viewRotation: number,
  o: CropMargins & { rangeSpec: string },
  backend: Pick<Backend, "exportPdfBytes">,
  session: PdfSession,
): Promise<RebuildResult> {
  let chosen: Set<number> | null = null;
  return rebuild("crop", pdf, backend, session, async (doc, n) => {
    chosen ??= o.rangeSpec.trim() === "" ? null : parsePageRange(o.rangeSpec, doc.numPages);
    const p = await bakedPage(doc, n, CROP_SCALE, Math.round, viewRotation, pdf);
    if (chosen !== null && !chosen.has(n)) return wholePage(p);
    const W = p.canvas.width;
    const H = p.canvas.height;
    const r = cropRect(W, H, o);
    const [cut, ctx] = whiteCanvas(r.sw, r.sh);
    ctx.drawImage(p.canvas, r.sx, r.sy, r.sw, r.sh, 0, 0, r.sw, r.sh);
    p.canvas.width = 0;
    return { dataUrl: takePng(cut), ...croppedSize(p.widthPt, p.heightPt, W, H, r.sw, r.sh) };
  });
}
