// Redaction boxes become part of the pages before a PDF is written: every page with a box is
// replaced by a picture of itself with the boxes painted opaque black, every other page is
// copied as it is, and the boxes leave the annotation list. The text under a box is gone from
// the new file, not merely covered.
import type { PdfAnnotation, PdfDocumentState } from "../../model";
import type { Backend, RebuildPdfPage } from "../../backend/types";
import { isRedaction } from "../ops/annotations";
import { decodeBase64 } from "../render/renderer";
import type { PdfSession } from "../render/session";
import { renderPagePicture } from "../render/page_pictures";

export const BURN_SCALE = 3;

export function hasRedactions(state: PdfDocumentState): boolean {
  return state.annotations.some(isRedaction);
}

/** Pixel rectangle of a box on a canvas, grown outwards to whole pixels so no edge stays uncovered. */
export function boxPixels(a: Pick<PdfAnnotation, "xNorm" | "yNorm" | "widthNorm" | "heightNorm">, width: number, height: number) {
  const x1 = Math.max(0, Math.floor(a.xNorm * width));
  const y1 = Math.max(0, Math.floor(a.yNorm * height));
  const x2 = Math.min(width, Math.ceil((a.xNorm + a.widthNorm) * width));
  const y2 = Math.min(height, Math.ceil((a.yNorm + a.heightNorm) * height));
  return { x: x1, y: y1, w: Math.max(0, x2 - x1), h: Math.max(0, y2 - y1) };
}

/** The document with its redactions burnt in; throws (and changes nothing) when any step fails. */
export async function burnRedactions(state: PdfDocumentState, backend: Pick<Backend, "rebuildPdfPages">, session: PdfSession): Promise<PdfDocumentState> {
  const boxes = state.annotations.filter(isRedaction);
  if (boxes.length === 0) return state;
  const doc = await session.open(decodeBase64(state.pdfBase64));
  let pages: RebuildPdfPage[];
  try {
    pages = [];
    for (let n = 1; n <= doc.numPages; n++) {
      const onPage = boxes.filter((b) => b.pageIndex === n - 1);
      if (onPage.length === 0) {
        pages.push({ source: 0, page: n, rotation: 0 });
        continue;
      }
      const picture = await renderPagePicture(doc, n, BURN_SCALE);
      const ctx = picture.canvas.getContext("2d");
      if (ctx === null) throw new Error("Canvas unavailable");
      ctx.fillStyle = "#000000";
      for (const b of onPage) {
        const r = boxPixels(b, picture.canvas.width, picture.canvas.height);
        ctx.fillRect(r.x, r.y, r.w, r.h);
      }
      pages.push({ pngDataUrl: picture.canvas.toDataURL("image/png"), widthPt: picture.widthPt, heightPt: picture.heightPt });
      picture.canvas.width = 0;
    }
  } finally {
    void doc.destroy();
  }
  const pdfBase64 = await backend.rebuildPdfPages([state.pdfBase64], pages, { title: state.metadata.title, author: state.metadata.author });
  return {
    ...state,
    pdfBase64,
    pageCount: pages.length,
    annotations: state.annotations.filter((a) => !isRedaction(a)),
    signatures: [],
  };
}
