// Bookmarks from the document outline (depth-first, bounded) and the first pages' thumbnails.
import type { PDFDocumentProxy } from "./renderer";

export interface OutlineEntry {
  id: string;
  title: string;
  page: number;
  level: number;
}

export interface OutlineNode {
  title?: unknown;
  dest?: unknown;
  items?: OutlineNode[];
}

export const OUTLINE_LIMIT = 120;

/** The bookmarks as a Markdown list, two spaces of indent per level up to four levels. */
export function bookmarkLines(entries: readonly OutlineEntry[]): string {
  return entries.map((e) => `${"  ".repeat(Math.min(Math.max(e.level, 0), 4))}- ${e.title} (P${e.page})`).join("\n");
}

/** Walks the outline depth-first; children are added only while fewer than 120 are listed. */
export async function walkOutline(nodes: readonly OutlineNode[], pageOf: (dest: unknown) => Promise<number>): Promise<OutlineEntry[]> {
  const out: OutlineEntry[] = [];
  let position = 0;
  const visit = async (list: readonly OutlineNode[], level: number) => {
    for (const node of list) {
      if (level > 0 && out.length >= OUTLINE_LIMIT) return;
      let page = 1;
      try {
        page = await pageOf(node.dest);
      } catch {
        page = 1;
      }
      position++;
      const title = typeof node.title === "string" ? node.title.trim() : "";
      if (title !== "") out.push({ id: `bm-${position}-${page}`, title, page, level });
      if (node.items && node.items.length > 0) await visit(node.items, level + 1);
    }
  };
  await visit(nodes, 0);
  return out;
}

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
    const ctx = canvas.getContext("2d");
    if (!ctx) break;
    await page.render({ canvasContext: ctx, canvas, viewport }).promise;
    out.set(n, canvas.toDataURL("image/jpeg", 0.72));
  }
  return out;
}
