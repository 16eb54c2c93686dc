// Runs the sensitive-data pattern off the main thread, so an expression that backtracks for ever
// can be stopped by terminating the worker.
import { matchSpans, type ScanPattern } from "../ops/redact_scan";

export interface ScanRequest {
  pattern: ScanPattern;
  pages: string[][];
  limit: number;
}

/** Per page, [item, start, length] of every match; a page stops at the limit, the scan after it. */
export function scanTexts(req: ScanRequest): [number, number, number][][] {
  const out: [number, number, number][][] = [];
  let total = 0;
  for (const items of req.pages) {
    const spans: [number, number, number][] = [];
    for (let i = 0; i < items.length && spans.length < req.limit; i++) {
      if (items[i].trim() === "") continue;
      for (const [start, len] of matchSpans(items[i], req.pattern)) {
        spans.push([i, start, len]);
        if (spans.length >= req.limit) break;
      }
    }
    out.push(spans);
    total += spans.length;
    if (total >= req.limit) break;
  }
  return out;
}

const scope = globalThis as unknown as { onmessage: ((e: MessageEvent<ScanRequest>) => void) | null; postMessage?: (v: unknown) => void; document?: unknown };
if (typeof scope.document === "undefined" && typeof scope.postMessage === "function") {
  scope.onmessage = (e) => {
    try {
      scope.postMessage?.({ ok: true, spans: scanTexts(e.data) });
    } catch (err) {
      scope.postMessage?.({ ok: false, message: err instanceof Error ? err.message : String(err) });
    }
  };
}
