export { appStore, createAppStore, initialState, useAppStore, failureMessage, type StoreDeps } from "./app_store";
export { snapshotSummary } from "./tab_ops";
export * from "./types";
export { commitTabEdits, registerTabCommit, tabWorkSettled, trackTabWork } from "./pending_work";
export { registerPdfEditor, registerPdfViewer, type PdfEditorPort, type PdfViewerPort } from "./pdf_editor";
export { mergeBurn } from "./burn_merge";
