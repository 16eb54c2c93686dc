// The sensitive-data scan over a whole PDF: texts from the renderer, matching in a worker that is
// stopped after 20 s, boxes mapped through each page's viewport.
import ScanWorker from "./scan_worker.ts?worker";
import { openPdf } from "../render/renderer";
import { hitBox, SCAN_HIT_LIMIT, type ScanHit, type ScanItem, type ScanPattern } from "../ops/redact_scan";
import type { ScanRequest } from "./scan_worker";

export const SCAN_TIMEOUT_MS = 20_000;

function runWorker(req: ScanRequest): Promise<[number, number, number][][]> {
  return new Promise((resolve, reject) => {
    const worker = new ScanWorker();
    const timer = window.setTimeout(() => {
      worker.terminate();
      reject(new Error("The pattern took longer than 20 seconds and was stopped."));
    }, SCAN_TIMEOUT_MS);
    worker.onmessage = (e: MessageEvent<{ ok: boolean; spans?: [number, number, number][][]; message?: string }>) => {
      window.clearTimeout(timer);
      worker.terminate();
      if (e.data.ok && e.data.spans) resolve(e.data.spans);
      else reject(new Error(e.data.message ?? "Scan failed"));
    };
    worker.onerror = (e) => {
      window.clearTimeout(timer);
      worker.terminate();
      reject(new Error(e.message || "Scan failed"));
    };
    worker.postMessage(req);
  });
}

export async function scanPdf(bytes: Uint8Array, pattern: ScanPattern): Promise<ScanHit[]> {
  const doc = await openPdf(bytes);
  try {
    const pages: { items: ScanItem[]; viewport: Parameters<typeof hitBox>[4] }[] = [];
    for (let n = 1; n <= doc.numPages; n++) {
      const page = await doc.getPage(n);
      const viewport = page.getViewport({ scale: 1, rotation: page.rotate });
      const content = await page.getTextContent();
      const items = (content.items as { str?: unknown; transform?: number[]; width?: number; height?: number }[])
        .filter((i) => typeof i.str === "string")
        .map((i) => ({ str: i.str as string, transform: i.transform, width: i.width, height: i.height }));
      pages.push({ items, viewport });
    }
    const spans = await runWorker({ pattern, pages: pages.map((p) => p.items.map((i) => i.str)), limit: SCAN_HIT_LIMIT });
    const hits: ScanHit[] = [];
    spans.forEach((list, pageIndex) => {
      for (const [i, start, len] of list) hits.push(hitBox(pages[pageIndex].items[i], start, len, pageIndex, pages[pageIndex].viewport));
    });
    return hits;
  } finally {
    void doc.destroy();
  }
}
