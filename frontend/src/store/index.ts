export { appStore, createAppStore, initialState, useAppStore, failureMessage, type StoreDeps } from "./app_store";
export { snapshotSummary } from "./tab_ops";
export * from "./types";
export { commitTabEdits, registerTabCommit, tabWorkSettled, trackTabWork } from "./pending_work";
export { registerPdfEditor, type PdfEditorPort } from "./pdf_editor";
