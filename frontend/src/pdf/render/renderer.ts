// PDF.js, loaded on first use. Workers are bundled as real module workers (the shell's policy
// allows 'self' workers, no eval): PDF.js must never fall back to its main-thread "fake worker",
// so every document is opened on a worker of its tab's session (session.ts).
// The legacy build carries most built-ins that WebKitGTK's engine lacks; stream iteration is
// installed here, for the page and the worker alike.
import "./stream_iteration_install";
import PdfWorker from "./pdf_worker.ts?worker";
import type { PDFDocumentProxy } from "pdfjs-dist/legacy/build/pdf.mjs";
import type { PdfAnnotation } from "../../model";
import { joinTextItems } from "../ops/page_text";
import { uncoveredText } from "../ops/redacted_text";
import { canvasMeasure } from "./measure";
import { textItemsOf } from "./text_items";
import type { PdfSession } from "./session";

type PdfJs = typeof import("pdfjs-dist/legacy/build/pdf.mjs");

let loading: Promise<PdfJs> | null = null;
// A worker started while the library loads, so the first document does not wait for its script.
let spare: Worker | null = null;

export function loadPdfJs(): Promise<PdfJs> {
  loading ??= (async () => {
    spare = new PdfWorker();
    try {
      return await import("pdfjs-dist/legacy/build/pdf.mjs");
    } catch (e) {
      spare?.terminate();
      spare = null;
      loading = null;
      throw e;
    }
  })();
  return loading;
}

/** A new worker for one session's PDFWorker. */
export function takeWorkerPort(): Worker {
  const port = spare ?? new PdfWorker();
  spare = null;
  return port;
}

/** Starts loading PDF.js before a PDF's view asks for it (a PDF is about to open). */
export function preloadPdfJs(): void {
  if (typeof Worker === "function") loadPdfJs().catch(() => undefined);
}

/** Standard base64 to bytes; throws on text that is not base64. */
export function decodeBase64(text: string): Uint8Array {
  const bin = atob(text.trim());
  const out = new Uint8Array(bin.length);
  for (let i = 0; i < bin.length; i++) out[i] = bin.charCodeAt(i);
  return out;
}

/**
 * The text of every page in page order (empty for a page without text). Text under one of the
 * `redactions` boxes (upright-page fractions) is left out.
 */
export async function extractPageTexts(session: PdfSession, bytes: Uint8Array, redactions: readonly PdfAnnotation[] = []): Promise<string[]> {
  const doc = await session.open(bytes);
  try {
    const texts: string[] = [];
    for (let n = 1; n <= doc.numPages; n++) {
      try {
        const page = await doc.getPage(n);
        const content = await page.getTextContent();
        const boxes = redactions.filter((r) => r.pageIndex === n - 1);
        if (boxes.length === 0) {
          texts.push(joinTextItems(content.items as { str?: unknown }[]));
          continue;
        }
        const frame = { view: page.view as [number, number, number, number], pageRotation: page.rotate };
        texts.push(joinTextItems(textItemsOf(content).map((item) => ({ str: uncoveredText(item, boxes, frame, canvasMeasure) }))));
      } catch {
        texts.push("");
      }
    }
    return texts;
  } finally {
    void doc.destroy();
  }
}

export type { PDFDocumentProxy };
