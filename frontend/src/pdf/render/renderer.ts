// PDF.js, loaded on first use. The worker is bundled as a real module worker (the shell's policy
// allows 'self' workers, no eval): PDF.js must never fall back to its main-thread "fake worker".
// The legacy build carries the built-ins that WebKitGTK's engine lacks.
import type { PDFDocumentProxy } from "pdfjs-dist/legacy/build/pdf.mjs";
import PdfWorker from "pdfjs-dist/legacy/build/pdf.worker.min.mjs?worker";
import type { PdfAnnotation } from "../../model";
import { joinTextItems } from "../ops/page_text";
import { frameOf, uncoveredText, type PositionedItem } from "../ops/redacted_text";

type PdfJs = typeof import("pdfjs-dist/legacy/build/pdf.mjs");

let loading: Promise<PdfJs> | null = null;

export function loadPdfJs(): Promise<PdfJs> {
  loading ??= (async () => {
    // The worker fetches and compiles its script while the library loads.
    const port = new PdfWorker();
    try {
      const lib = await import("pdfjs-dist/legacy/build/pdf.mjs");
      lib.GlobalWorkerOptions.workerPort = port;
      return lib;
    } catch (e) {
      port.terminate();
      throw e;
    }
  })();
  return loading;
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

/** Opens a document from its bytes; PDF.js takes ownership of what it gets, so it gets a copy. */
export async function openPdf(bytes: Uint8Array): Promise<PDFDocumentProxy> {
  const lib = await loadPdfJs();
  return lib.getDocument({
    data: bytes.slice(),
    // Older PDF.js compiled fonts with eval; 5.x never does, the flag stays for clarity.
    ...({ isEvalSupported: false } as object),
    enableXfa: false,
    useWasm: false,
    stopAtErrors: false,
  }).promise;
}

/**
 * The text of every page in page order (empty for a page without text). Text under one of the
 * `redactions` boxes (upright-page fractions) is left out.
 */
export async function extractPageTexts(bytes: Uint8Array, redactions: readonly PdfAnnotation[] = []): Promise<string[]> {
  const doc = await openPdf(bytes);
  try {
    const texts: string[] = [];
    for (let n = 1; n <= doc.numPages; n++) {
      try {
        const page = await doc.getPage(n);
        const content = await page.getTextContent();
        let items = content.items as PositionedItem[];
        const boxes = redactions.filter((r) => r.pageIndex === n - 1);
        if (boxes.length > 0) {
          const toFrame = frameOf(page.getViewport({ scale: 1, rotation: page.rotate }));
          items = items.map((item) => ({ str: uncoveredText(item, boxes, toFrame) }));
        }
        texts.push(joinTextItems(items));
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
