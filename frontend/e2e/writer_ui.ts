// Driving the text editor as a user does.
import { expect } from "vitest";
import type { Page } from "playwright-core";

/**
 * Waits until the editor holds a selection of `chars` characters. A selection made with keys reaches
 * the editor with the browser's selection event, which can come after a click that follows at once.
 */
export async function selectionReached(page: Page, chars: number): Promise<void> {
  await expect.poll(() => page.textContent('[data-testid="writer-sel-word-count"]').catch(() => null)).toContain(`(${chars} krk)`);
}

/** Seeded documents as the back end sends them: every run with its marks record (the optional keys only where set). */
export const marks = (over: Record<string, unknown> = {}) => ({
  bold: false, italic: false, underline: false, strike: false, code: false, superscript: false, subscript: false,
  revision: null, fontFamily: null, fontSizePt: null, color: null, highlight: null, ...over,
});
export const run = (text: string, over: Record<string, unknown> = {}) => ({ type: "text", text, marks: marks(over) });
export const para = (...runs: unknown[]) => ({ type: "paragraph", align: "left", runs });

export function writerDoc(title: string, blocks: unknown[]) {
  return {
    kind: "writer",
    payload: {
      metadata: { title, author: "", subject: "", keywords: "", createdAt: null, modifiedAt: null, language: "tr-TR" },
      pageSetup: { size: "a4", widthPt: 595.28, heightPt: 841.89, landscape: false, margins: { topPt: 72, bottomPt: 72, leftPt: 72, rightPt: 72 }, watermark: null, columns: 1 },
      header: { left: "", center: "", right: "", showPageNumber: false },
      footer: { left: "", center: "", right: "", showPageNumber: false },
      blocks,
      comments: [],
      passthrough: [],
    },
  };
}
