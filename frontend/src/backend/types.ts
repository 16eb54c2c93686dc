// The operations both back-end clients serve. A failure of the desktop client is the back end's
// message text (a plain string); the in-page client fails with Error objects.
import type {
  AiAssistRequest,
  AiAssistResponse,
  AppInfo,
  AppSettings,
  FileFormat,
  FormulaRecalcResult,
  LoadedRecovery,
  LogEntry,
  OfficeDocument,
  OpenDocumentResult,
  PdfSignatureInfo,
  PdfSignRequest,
  Presentation,
  RecoveryEntry,
  SaveDocumentResult,
  SignPdfOutput,
  SuiteBridgeStatus,
  Workbook,
} from "../model";
import type { RecalcChanges } from "./recalc_changes";
import type { TripOptions } from "./trip/trip_client";

export interface DialogFilter {
  name: string;
  extensions: string[];
}

/** One page of a rebuilt PDF: a page of sources[source] (1-based, turned by rotation degrees),
 * a blank page, or a picture page (PNG data URL fitted into the page). */
export type RebuildPdfPage =
  | { source: number; page: number; rotation: number }
  | { blank: true; widthPt: number; heightPt: number }
  | { pngDataUrl: string; widthPt: number; heightPt: number };

export interface RebuildPdfMetadata {
  title: string;
  author: string;
}

export type CompanionApp = "Tabrix" | "Paglio" | "Pintrova";

export interface Backend {
  readonly isNative: boolean;
  getAppInfo(): Promise<AppInfo>;
  takePendingOpens(): Promise<string[]>;
  /** Returns at once a function that stops listening. */
  onOpenFiles(callback: (paths: string[]) => void): () => void;
  /**
   * `title` names the dialog in the UI's language; without it the toolkit's own title shows. The
   * dialog starts at `defaultPath` (a file or a folder) when given.
   */
  openFileDialog(filters?: DialogFilter[], title?: string, defaultPath?: string): Promise<string | null>;
  saveFileDialog(defaultPath: string, filters?: DialogFilter[], title?: string): Promise<string | null>;
  /** Whether a save may replace the file at `path`: false for one its owner made read-only. */
  isWritable?(path: string): Promise<boolean>;
  openDocument(path: string): Promise<OpenDocumentResult>;
  saveDocument(path: string, format: FileFormat, document: OfficeDocument): Promise<SaveDocumentResult>;
  exportPdfBytes(document: OfficeDocument): Promise<string>;
  exportSlidesHandoutPdf(presentation: Presentation): Promise<string>;
  recalculateWorkbook(workbook: Workbook): Promise<FormulaRecalcResult>;
  /**
   * The same recalculation, answered as what it changed in `workbook`. A call off by
   * `options.signal` rejects with the signal's reason; before `options.onSent` it sent nothing.
   */
  recalculateChanges(workbook: Workbook, options?: TripOptions): Promise<RecalcChanges>;
  /**
   * Readies `workbook`'s first recalculation while the page is idle, where sending it costs
   * enough to be worth it; called off by `signal` or by any round trip. Answers whether it is ready.
   */
  prepareRecalc?(workbook: Workbook, signal: AbortSignal): Promise<boolean>;
  /**
   * Whether `workbook`'s recalculation may start before the edit is drawn without holding that
   * frame back: its argument is made a slice at a time, or costs little to make at once.
   */
  recalcStartsAtOnce?(workbook: Workbook): boolean;
  localizeFormula(formula: string, target: string): Promise<string>;
  signPdf(pdfBase64: string, request: PdfSignRequest): Promise<SignPdfOutput>;
  verifyPdf(pdfBase64: string): Promise<PdfSignatureInfo[]>;
  /** A new PDF (base64) copied page by page from the base64 sources. */
  rebuildPdfPages(sources: string[], pages: RebuildPdfPage[], metadata: RebuildPdfMetadata): Promise<string>;
  loadSettings(): Promise<AppSettings>;
  saveSettings(settings: AppSettings): Promise<void>;
  saveRecovery(
    id: string,
    title: string,
    originalPath: string | null,
    format: FileFormat,
    document: OfficeDocument,
  ): Promise<RecoveryEntry>;
  listRecovery(): Promise<RecoveryEntry[]>;
  loadRecovery(id: string): Promise<LoadedRecovery | null>;
  clearRecovery(id: string): Promise<void>;
  readLogs(limit?: number): Promise<LogEntry[]>;
  probeSuiteBridges(ornivelUrl: string): Promise<SuiteBridgeStatus>;
  openCompanionApp(app: string, filePath?: string | null): Promise<void>;
  aiAssist(request: AiAssistRequest): Promise<AiAssistResponse>;
}
