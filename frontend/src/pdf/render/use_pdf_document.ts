// The tab's open document for its stored base64, from the tab's session (which keeps it open as
// long as the tab and the file stay).
import { useEffect, useMemo, useState, useSyncExternalStore } from "react";
import { OpenFailure } from "../ops/open_errors";
import { decodeBase64, type PDFDocumentProxy } from "./renderer";
import type { PdfSession } from "./session";

export interface PdfHandle {
  doc: PDFDocumentProxy | null;
  bytes: Uint8Array | null;
  /** Why the file could not be opened. */
  failure: OpenFailure | null;
}

export function usePdfDocument(session: PdfSession, pdfBase64: string): PdfHandle {
  const version = useSyncExternalStore(
    (l) => session.subscribe(l),
    () => session.version,
  );
  const decoded = useMemo(() => {
    try {
      return { bytes: decodeBase64(pdfBase64), failure: null };
    } catch (e) {
      return { bytes: null, failure: new OpenFailure("damaged", e instanceof Error ? e.message : String(e)) };
    }
  }, [pdfBase64]);
  const [state, setState] = useState<{ doc: PDFDocumentProxy | null; failure: OpenFailure | null; of: Uint8Array | null; version: number }>({
    doc: null,
    failure: null,
    of: null,
    version: -1,
  });
  useEffect(() => {
    const bytes = decoded.bytes;
    if (bytes === null) return;
    let live = true;
    session.document(pdfBase64, bytes).then(
      (doc) => live && setState({ doc, failure: null, of: bytes, version }),
      (e: unknown) => live && setState({ doc: null, failure: OpenFailure.from(e), of: bytes, version }),
    );
    return () => {
      live = false;
    };
  }, [decoded, session, pdfBase64, version]);
  if (decoded.bytes === null) return { doc: null, bytes: null, failure: decoded.failure };
  if (state.of !== decoded.bytes || state.version !== version) return { doc: null, bytes: decoded.bytes, failure: null };
  return { doc: state.doc, bytes: decoded.bytes, failure: state.failure };
}
