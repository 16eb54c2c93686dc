// One decoded byte array and one open document per stored base64; the document is destroyed
// when the text changes or the view goes away.
import { useEffect, useMemo, useState } from "react";
import { decodeBase64, openPdf, type PDFDocumentProxy } from "./renderer";

export interface PdfHandle {
  doc: PDFDocumentProxy | null;
  bytes: Uint8Array | null;
  error: string | null;
}

export function usePdfDocument(pdfBase64: string): PdfHandle {
  const decoded = useMemo(() => {
    try {
      return { bytes: decodeBase64(pdfBase64), error: null };
    } catch (e) {
      return { bytes: null, error: e instanceof Error ? e.message : String(e) };
    }
  }, [pdfBase64]);
  const [state, setState] = useState<{ doc: PDFDocumentProxy | null; error: string | null; of: Uint8Array | null }>({
    doc: null,
    error: null,
    of: null,
  });
  useEffect(() => {
    const bytes = decoded.bytes;
    if (bytes === null) return;
    let live = true;
    let opened: PDFDocumentProxy | null = null;
    openPdf(bytes).then(
      (doc) => {
        opened = doc;
        if (live) setState({ doc, error: null, of: bytes });
        else void doc.destroy();
      },
      (e: unknown) => {
        if (live) setState({ doc: null, error: e instanceof Error ? e.message : String(e), of: bytes });
      },
    );
    return () => {
      live = false;
      if (opened) void opened.destroy();
    };
  }, [decoded]);
  if (decoded.bytes === null) return { doc: null, bytes: null, error: decoded.error ?? "Invalid base64" };
  if (state.of !== decoded.bytes) return { doc: null, bytes: decoded.bytes, error: null };
  return { doc: state.doc, bytes: decoded.bytes, error: state.error };
}
