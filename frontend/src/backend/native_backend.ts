// The desktop client: every operation is one named command of the shell, passed through unchanged.
import type { Backend, DialogFilter, RebuildPdfMetadata, RebuildPdfPage } from "./types";
import { OPEN_DIALOG_OPERATION, SAVE_DIALOG_OPERATION, type ShellObject } from "./shell_object";
import { changesOfWholeReply, type RecalcChanges } from "./recalc_changes";
import { TripClient, type TripOptions } from "./trip/trip_client";
import { buildInSlices, heldBackMuch, workbookCellCount } from "../calc/ops/cell_list";
import { idleTurn } from "../util/idle_turn";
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

export const OPEN_FILES_EVENT = "vm://open-files";

export const DEFAULT_OPEN_FILTERS: DialogFilter[] = [
  { name: "Velmora Files", extensions: ["docx", "odt", "xlsx", "ods", "pptx", "odp", "pdf", "csv", "tsv", "md", "txt"] },
];

/**
 * Below this many cells the shell's own way (a page without the worker) makes the argument text in
 * a few milliseconds: the round trip starts right after the edit instead of waiting for its frame.
 */
export const AT_ONCE_CELLS = 50_000;

export class NativeBackend implements Backend {
  readonly isNative = true;
  private tripClient: TripClient | null | undefined;

  constructor(private readonly shell: ShellObject) {
    // Started now, so that the first edit's round trip does not wait for it.
    this.trips();
  }

  /** The worker that carries large arguments, when the shell offers it an endpoint. */
  private trips(): TripClient | null {
    if (this.tripClient === undefined) {
      const endpoint = this.shell.endpoint;
      try {
        this.tripClient = endpoint && typeof Worker === "function" ? new TripClient(endpoint) : null;
      } catch {
        // A page that may not start workers sends every command the shell's own way.
        this.tripClient = null;
      }
    }
    return this.tripClient?.broken ? null : this.tripClient;
  }

  private call<T>(command: string, args: Record<string, unknown> = {}): Promise<T> {
    return this.shell.invoke(command, args) as Promise<T>;
  }

  getAppInfo(): Promise<AppInfo> {
    return this.call("app_info");
  }

  takePendingOpens(): Promise<string[]> {
    return this.call("take_pending_opens");
  }

  onOpenFiles(callback: (paths: string[]) => void): () => void {
    let unlisten: (() => void) | null = null;
    let stopped = false;
    const registered = this.shell.listen(OPEN_FILES_EVENT, (event) => {
      if (!stopped && Array.isArray(event.payload)) callback(event.payload as string[]);
    });
    Promise.resolve(registered).then(
      (stop) => {
        unlisten = stop;
        if (stopped) stop();
      },
      () => undefined,
    );
    return () => {
      stopped = true;
      unlisten?.();
    };
  }

  async openFileDialog(filters?: DialogFilter[], title?: string, defaultPath?: string): Promise<string | null> {
    const answer = await this.shell.invoke(OPEN_DIALOG_OPERATION, {
      multiple: false,
      filters: filters ?? DEFAULT_OPEN_FILTERS,
      ...(title ? { title } : {}),
      ...(defaultPath ? { defaultPath } : {}),
    });
    return typeof answer === "string" ? answer : null;
  }

  async saveFileDialog(defaultPath: string, filters: DialogFilter[] = [], title?: string): Promise<string | null> {
    const answer = await this.shell.invoke(SAVE_DIALOG_OPERATION, { defaultPath, filters, ...(title ? { title } : {}) });
    return typeof answer === "string" ? answer : null;
  }

  async isWritable(path: string): Promise<boolean> {
    // A shell that does not know the question writes as before.
    return (await this.shell.invoke("shell:file.writable", { path }).catch(() => true)) !== false;
  }

  // A host that holds the round trip's arguments keeps a workbook it opens as the worker's: the
  // first edit then sends only its own run, as later ones do, instead of the whole workbook.
  async openDocument(path: string): Promise<OpenDocumentResult> {
    const trips = this.trips();
    const keep = trips?.keepOpened() ?? null;
    const reply = await this.call<OpenDocumentResult>("open_document_cmd", keep === null ? { path } : { path, keepRuns: keep });
    if (keep !== null && reply.document.kind === "calc") trips!.adoptOpened(reply.document.payload, keep.from);
    return reply;
  }

  saveDocument(path: string, format: FileFormat, document: OfficeDocument): Promise<SaveDocumentResult> {
    return this.call("save_document_cmd", { path, format, document });
  }

  exportPdfBytes(document: OfficeDocument): Promise<string> {
    return this.call("export_pdf_bytes_cmd", { document });
  }

  exportSlidesHandoutPdf(presentation: Presentation): Promise<string> {
    return this.call("export_slides_handout_pdf_cmd", { presentation });
  }

  recalculateWorkbook(workbook: Workbook): Promise<FormulaRecalcResult> {
    return this.call("recalculate_workbook_cmd", { workbook });
  }

  // Every workbook goes through the worker where there is one: at 10,000 cells the shell's own way
  // (the whole text made, encoded and parsed on the page's thread) already takes several times
  // longer than sending the changed runs and reading the changed cells.
  recalculateChanges(workbook: Workbook, options: TripOptions = {}): Promise<RecalcChanges> {
    const trips = this.trips();
    const whole = () => changesOfWholeReply(workbook, (w) => this.recalculateWorkbook(w), options);
    if (trips === null) return whole();
    // A worker that could not start (or stopped) hands the call to the shell's own way.
    return trips.recalculate(workbook, options).catch((failure) => (trips.broken ? whole() : Promise.reject(failure)));
  }

  recalcStartsAtOnce(workbook: Workbook): boolean {
    return this.trips() !== null || workbookCellCount(workbook) < AT_ONCE_CELLS;
  }

  async prepareRecalc(workbook: Workbook, signal: AbortSignal): Promise<boolean> {
    const trips = this.trips();
    if (trips === null) return false;
    // The round trip reads a list held back around its changes; one holding back many is written out
    // in idle slices here, so that no edit finds it past the point where a commit writes it at once.
    for (const sheet of workbook.sheets) if (heldBackMuch(sheet) && !(await buildInSlices(sheet, () => idleTurn(signal)))) return false;
    return trips.prepare(workbook, signal);
  }

  localizeFormula(formula: string, target: string): Promise<string> {
    return this.call("localize_formula_cmd", { formula, target });
  }

  signPdf(pdfBase64: string, request: PdfSignRequest): Promise<SignPdfOutput> {
    return this.call("sign_pdf_cmd", { pdfBase64, request });
  }

  verifyPdf(pdfBase64: string): Promise<PdfSignatureInfo[]> {
    return this.call("verify_pdf_cmd", { pdfBase64 });
  }

  rebuildPdfPages(sources: string[], pages: RebuildPdfPage[], metadata: RebuildPdfMetadata): Promise<string> {
    return this.call("rebuild_pdf_pages_cmd", { sources, pages, metadata });
  }

  loadSettings(): Promise<AppSettings> {
    return this.call("load_settings_cmd");
  }

  async saveSettings(settings: AppSettings): Promise<void> {
    await this.call("save_settings_cmd", { settings });
  }

  saveRecovery(
    id: string,
    title: string,
    originalPath: string | null,
    format: FileFormat,
    document: OfficeDocument,
  ): Promise<RecoveryEntry> {
    const args = { id, title, originalPath, format, document };
    // A workbook's snapshot reuses the argument text its round trips keep.
    const workbook = document.kind === "calc" ? document.payload : null;
    const trips = workbook !== null ? this.trips() : null;
    const whole = () => this.call<RecoveryEntry>("save_recovery_cmd", args);
    if (trips === null) return whole();
    return trips
      .invoke<RecoveryEntry>("save_recovery_cmd", args, workbook)
      .catch((failure) => (trips.broken ? whole() : Promise.reject(failure)));
  }

  listRecovery(): Promise<RecoveryEntry[]> {
    return this.call("list_recovery_cmd");
  }

  loadRecovery(id: string): Promise<LoadedRecovery | null> {
    return this.call("load_recovery_cmd", { id });
  }

  async clearRecovery(id: string): Promise<void> {
    await this.call("clear_recovery_cmd", { id });
  }

  readLogs(limit = 200): Promise<LogEntry[]> {
    return this.call("read_logs_cmd", { limit });
  }

  probeSuiteBridges(ornivelUrl: string): Promise<SuiteBridgeStatus> {
    return this.call("probe_suite_bridges_cmd", { ornivelUrl });
  }

  async openCompanionApp(app: string, filePath: string | null = null): Promise<void> {
    await this.call("open_companion_app_cmd", { app, filePath });
  }

  aiAssist(request: AiAssistRequest): Promise<AiAssistResponse> {
    return this.call("ai_assist_cmd", { request });
  }
}
