// The store's undo and redo of whole-document steps, and the PDF exports.
import { always, type Action } from "./types";

export const EDIT_ACTIONS: readonly Action[] = [
  { id: "undo", label: { key: "app.undo" }, category: "Edit", command: always((s) => s.undoActive()) },
  { id: "redo", label: { key: "app.redo" }, category: "Edit", command: always((s) => s.redoActive()) },
];

export const PDF_ACTIONS: readonly Action[] = [
  {
    id: "preview-sign-pdf",
    label: { key: "app.previewSignPdf" },
    category: "PDF",
    command: always((s) => s.previewActiveAsPdf()),
  },
  { id: "export-pdf", label: { key: "app.exportPdf" }, category: "Export", command: always((s) => s.exportActivePdf()) },
];
