// Bookmarks from the document outline (depth-first, bounded) and the first pages' thumbnails.
import type { PDFDocumentProxy } from "./renderer";
import { paintPage } from "./paint";
import { walkOutline, type OutlineEntry, type OutlineNode } from "../ops/outline";

export async function loadOutline(doc: PDFDocumentProxy): Promise<OutlineEntry[]> {
  const outline = ((await doc.getOutline()) ?? []) as OutlineNode[];
  return walkOutline(outline, async (dest) => {
    const explicit = typeof dest === "string" ? await doc.getDestination(dest) : dest;
    if (!Array.isArray(explicit) || explicit.length === 0) throw new Error("no destination");
    const ref = explicit[0] as unknown;
    const index = typeof ref === "number" ? ref : await doc.getPageIndex(ref as { num: number; gen: number });
    return index + 1;
  });
}

export async function loadThumbnails(doc: PDFDocumentProxy, isCancelled: () => boolean): Promise<Map<number, string>> {
  const out = new Map<number, string>();
  const count = Math.min(doc.numPages, 12);
  for (let n = 1; n <= count && !isCancelled(); n++) {
    const page = await doc.getPage(n);
    const viewport = page.getViewport({ scale: 0.22, rotation: page.rotate });
    const canvas = document.createElement("canvas");
    canvas.width = Math.max(1, Math.floor(viewport.width));
    canvas.height = Math.max(1, Math.floor(viewport.height));
    await paintPage({ doc, page, canvas, viewport });
    out.set(n, canvas.toDataURL("image/jpeg", 0.72));
  }
  return out;
}
