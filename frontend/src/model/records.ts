// Records the commands exchange with the back end.
import type { DocumentKind, FileFormat } from "./common";
import type { OfficeDocument } from "./envelope";
import type { FormulaLocale, Workbook } from "./calc";
import type { PdfSignatureInfo } from "./pdf";

export interface RecentFileEntry {
  path: string;
  name: string;
  kind: DocumentKind;
  format: FileFormat;
  openedAt: string;
}

export interface AppSettings {
  language: string;
  theme: string;
  formulaLocale: FormulaLocale;
  defaultPaperSize: string;
  autosaveIntervalSec: number;
  ornivelUrl: string;
  ornivelModel: string;
  recentFiles: RecentFileEntry[];
}

export function defaultSettings(): AppSettings {
  return {
    language: "tr",
    theme: "deep-sea-light",
    formulaLocale: "tr",
    defaultPaperSize: "a4",
    autosaveIntervalSec: 30,
    ornivelUrl: "http://127.0.0.1:11439",
    ornivelModel: "auto",
    recentFiles: [],
  };
}

export interface RecoveryEntry {
  id: string;
  title: string;
  originalPath: string | null;
  kind: DocumentKind;
  format: FileFormat;
  savedAt: string;
}

export interface LoadedRecovery {
  entry: RecoveryEntry;
  document: OfficeDocument;
}

export interface LogEntry {
  timestamp: string;
  level: string;
  module: string;
  message: string;
}

export interface AiAssistRequest {
  task: string;
  prompt: string;
  context: string;
  language: string;
  endpointOverride: string | null;
  modelOverride: string | null;
}

/** Unsigned 64-bit counts arrive as numbers from the desktop and as big integers in the page. */
export type U64 = number | bigint;

export interface AiAssistResponse {
  content: string;
  model: string;
  provider: string;
  elapsedMs: U64;
}

export interface SuiteBridgeStatus {
  tabrixAvailable: boolean;
  paglioAvailable: boolean;
  pintrovaAvailable: boolean;
  ornivelReachable: boolean;
  ornivelModels: string[];
  platform: string;
}

export interface OpenDocumentResult {
  path: string;
  name: string;
  format: FileFormat;
  document: OfficeDocument;
  warnings: string[];
}

export interface SaveDocumentResult {
  path: string;
  format: FileFormat;
  bytesWritten: U64;
  savedAt: string;
}

export interface FormulaRecalcResult {
  workbook: Workbook;
  evaluatedCells: number;
  circularRefs: string[];
  elapsedMs: number;
}

export interface AppInfo {
  name: string;
  version: string;
  build: string;
  bundleId: string;
  platform: string;
  logDir: string;
}

export interface SignPdfOutput {
  pdfBase64: string;
  signature: PdfSignatureInfo;
}
