export { getBackend, resetBackendForTests } from "./get_backend";
export { MemoryBackend, BUNDLE_ID, MEMORY_PLATFORM, type MemoryTestHook } from "./memory_backend";
export { NativeBackend, DEFAULT_OPEN_FILTERS, OPEN_FILES_EVENT } from "./native_backend";
export { buildMinimalPdf, buildMinimalPdfText } from "./minimal_pdf";
export { findShellObject, SHELL_OBJECT_NAME, type ShellObject, type ShellEvent } from "./shell_object";
export type { Backend, CompanionApp, DialogFilter } from "./types";
