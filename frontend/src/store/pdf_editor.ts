// What the store asks of the PDF editor shown for a tab before it writes that tab's file. The
// editor registers itself while it is mounted; the store never reaches into the viewer's renderer.
import type { Backend } from "../backend/types";
import type { PdfDocumentState } from "../model";

export interface PdfEditorPort {
  /**
   * The document with its redaction boxes burnt into the pages, once the person agreed to what a
   * burn does to those pages; null when they declined. Throws when a step of the burn fails.
   */
  burnRedactions(pdf: PdfDocumentState, backend: Backend): Promise<PdfDocumentState | null>;
  /** Says what this save cannot do for the file (once per file); false stops the save. */
  beforeSave(pdf: PdfDocumentState): Promise<boolean>;
}

/** What the store asks of the PDF viewer as a whole, before any of its views is shown. */
export interface PdfViewerPort {
  /** Starts loading what the viewer draws with: a PDF is about to open. */
  preload(): void;
}

let viewer: PdfViewerPort | undefined;

/** The viewer's way to be asked; called once, when its code loads. */
export function registerPdfViewer(port: PdfViewerPort): void {
  viewer = port;
}

export function pdfViewer(): PdfViewerPort | undefined {
  return viewer;
}

const editors = new Map<string, PdfEditorPort>();

/** The editor's way to be asked; the result unregisters it. */
export function registerPdfEditor(tabId: string, port: PdfEditorPort): () => void {
  editors.set(tabId, port);
  return () => {
    if (editors.get(tabId) === port) editors.delete(tabId);
  };
}

export function pdfEditorOf(tabId: string): PdfEditorPort | undefined {
  return editors.get(tabId);
}
