// The in-page back end: every operation answered from memory, for a page without the desktop shell.
import type { Backend, DialogFilter, RebuildPdfMetadata, RebuildPdfPage } from "./types";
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
import { defaultSettings } from "../model";
import { deepCopy } from "../util/clone";
import { nowIso } from "../util/time";
import { APP_BUILD, APP_NAME, APP_VERSION } from "../version";
import { buildMinimalPdf } from "./minimal_pdf";
import { localizeFormulaText } from "./memory/localize";
import { recalculateInPage } from "./memory/recalculate";
import { changesOfWholeReply, type RecalcChanges } from "./recalc_changes";
import type { TripOptions } from "./trip/trip_client";

export const BUNDLE_ID = "com.dranvik.velmora";
export const MEMORY_PLATFORM = "web-memory";
const MAX_RECENT_FILES = 20;

interface StoredFile {
  format: FileFormat;
  document: OfficeDocument;
  /** The document as JSON text, as the desktop back end hands it over: opening parses it, as the
   *  desktop bridge does, which takes a fraction of the time a clone of the object tree takes. */
  json: string;
}

/** The hook a browser test drives the in-page back end through. */
export interface MemoryTestHook {
  seedFile(path: string, format: FileFormat, document: OfficeDocument): void;
  getFile(path: string): StoredFile | undefined;
  queueOpenDialog(answer: string | null): void;
  queueSaveDialog(answer: string | null): void;
  /** Starts the front end again over this same back end, as a reload of the page would. */
  reloadFrontEnd?: () => void;
}

declare global {
  interface Window {
    __vmTest?: MemoryTestHook;
  }
}

function lastSegment(path: string): string {
  const at = path.lastIndexOf("/");
  return at < 0 ? path : path.slice(at + 1);
}

function inlineText(runs: readonly { type: string; text?: string }[]): string {
  return runs
    .filter((r) => r.type === "text" || r.type === "link")
    .map((r) => r.text ?? "")
    .join("")
    .trim();
}

/** "N. title", or "Slide N" for a blank title. */
function numberedSlideTitle(position: number, title: string): string {
  const trimmed = title.trim();
  return trimmed === "" ? `Slide ${position}` : `${position}. ${trimmed}`;
}

function outlineTitles(document: OfficeDocument): string[] {
  switch (document.kind) {
    case "writer":
      return document.payload.blocks.flatMap((b) => (b.type === "heading" ? [inlineText(b.runs)] : []));
    case "calc":
      return document.payload.sheets.map((s) => s.name.trim());
    case "slides":
      return document.payload.slides.flatMap((s, i) => (s.hidden ? [] : [numberedSlideTitle(i + 1, s.title)]));
    case "pdf":
      return [];
  }
}

function randomUuid(): string {
  const crypto = globalThis.crypto;
  return typeof crypto?.randomUUID === "function" ? crypto.randomUUID() : `sig-${Date.now()}`;
}

/** A stand-in digest: digit i is (7i + length of the base64 text) mod 16. */
function stubDigest(pdfBase64: string): string {
  let hex = "";
  for (let i = 0; i < 64; i++) hex += ((7 * i + pdfBase64.length) % 16).toString(16);
  return hex;
}

export class MemoryBackend implements Backend {
  readonly isNative = false;

  private readonly files = new Map<string, StoredFile>();
  private readonly recovery = new Map<string, LoadedRecovery>();
  private readonly logs: LogEntry[];
  private settings: AppSettings = defaultSettings();
  private queuedOpenAnswer: string | null = null;
  private queuedSaveAnswer: string | null = null;
  private readonly pdfSignatures = new Map<string, PdfSignatureInfo[]>();

  constructor(target: { __vmTest?: MemoryTestHook } | null = typeof window !== "undefined" ? window : null) {
    this.logs = [
      {
        timestamp: nowIso(),
        level: "INFO",
        module: "memory-backend",
        message: "Velmora initialized in Browser / MemoryBackend mode",
      },
    ];
    if (target !== null) target.__vmTest = this.testHook();
  }

  testHook(): MemoryTestHook {
    return {
      seedFile: (path, format, document) => {
        this.files.set(path, { format, document, json: JSON.stringify(document) });
      },
      getFile: (path) => this.files.get(path),
      queueOpenDialog: (answer) => {
        this.queuedOpenAnswer = answer;
      },
      queueSaveDialog: (answer) => {
        this.queuedSaveAnswer = answer;
      },
    };
  }

  async getAppInfo(): Promise<AppInfo> {
    return {
      name: APP_NAME,
      version: APP_VERSION,
      build: APP_BUILD,
      bundleId: BUNDLE_ID,
      platform: MEMORY_PLATFORM,
      logDir: "memory://logs",
    };
  }

  async takePendingOpens(): Promise<string[]> {
    return [];
  }

  onOpenFiles(_callback: (paths: string[]) => void): () => void {
    return () => undefined;
  }

  async openFileDialog(_filters?: DialogFilter[]): Promise<string | null> {
    const answer = this.queuedOpenAnswer;
    this.queuedOpenAnswer = null;
    return answer;
  }

  /** Every file of the in-page store may be written. */
  async isWritable(_path: string): Promise<boolean> {
    return true;
  }

  async saveFileDialog(defaultPath: string, _filters?: DialogFilter[]): Promise<string | null> {
    if (this.queuedSaveAnswer !== null) {
      const answer = this.queuedSaveAnswer;
      this.queuedSaveAnswer = null;
      return answer;
    }
    return `/virtual/${defaultPath}`;
  }

  async openDocument(path: string): Promise<OpenDocumentResult> {
    const stored = this.files.get(path);
    if (stored === undefined) throw new Error(`File not found in virtual storage: ${path}`);
    const document = JSON.parse(stored.json) as OfficeDocument;
    return { path, name: lastSegment(path), format: stored.format, document, warnings: [] };
  }

  async saveDocument(path: string, format: FileFormat, document: OfficeDocument): Promise<SaveDocumentResult> {
    const json = JSON.stringify(document);
    this.files.set(path, { format, document: JSON.parse(json) as OfficeDocument, json });
    const length = json.length;
    const now = nowIso();
    const name = lastSegment(path);
    const recent = this.settings.recentFiles.filter((entry) => entry.path !== path);
    recent.unshift({ path, name, kind: document.kind, format, openedAt: now });
    this.settings = { ...this.settings, recentFiles: recent.slice(0, MAX_RECENT_FILES) };
    this.logs.unshift({
      timestamp: now,
      level: "INFO",
      module: "io",
      message: `Saved ${name} (${format}, ${length} bytes)`,
    });
    return { path, format, bytesWritten: BigInt(length), savedAt: now };
  }

  async exportPdfBytes(document: OfficeDocument): Promise<string> {
    if (document.kind === "pdf") return document.payload.pdfBase64;
    const title = document.payload.metadata.title || "Velmora Export";
    return buildMinimalPdf(title, outlineTitles(document));
  }

  async exportSlidesHandoutPdf(presentation: Presentation): Promise<string> {
    const visible = presentation.slides.filter((s) => !s.hidden);
    const titles = visible.map((s, i) => numberedSlideTitle(i + 1, s.title));
    return buildMinimalPdf(`${presentation.metadata.title || "Presentation"} (Handout)`, titles);
  }

  async recalculateWorkbook(workbook: Workbook): Promise<FormulaRecalcResult> {
    return recalculateInPage(workbook);
  }

  recalculateChanges(workbook: Workbook, options: TripOptions = {}): Promise<RecalcChanges> {
    return changesOfWholeReply(workbook, (w) => this.recalculateWorkbook(w), options);
  }

  async localizeFormula(formula: string, target: string): Promise<string> {
    return localizeFormulaText(formula, target);
  }

  async signPdf(pdfBase64: string, request: PdfSignRequest): Promise<SignPdfOutput> {
    const signature: PdfSignatureInfo = {
      id: randomUuid(),
      signerName: request.signerName,
      reason: request.reason,
      location: request.location,
      signedAt: nowIso(),
      sha256Hex: stubDigest(pdfBase64),
      algorithm: request.p12Path ? "PKCS#12 X.509 + SHA-256" : "SHA-256 / Velmora Seal",
      verified: true,
      certificateSubject: request.certificateLabel || "Dranvik Local Seal",
      pageIndex: request.pageIndex,
    };
    const list = this.pdfSignatures.get(pdfBase64) ?? [];
    this.pdfSignatures.set(pdfBase64, [...list, signature]);
    return { pdfBase64, signature };
  }

  async verifyPdf(pdfBase64: string): Promise<PdfSignatureInfo[]> {
    return deepCopy(this.pdfSignatures.get(pdfBase64) ?? []);
  }

  async rebuildPdfPages(_sources: string[], _pages: RebuildPdfPage[], _metadata: RebuildPdfMetadata): Promise<string> {
    throw new Error("Copying PDF pages needs the Velmora desktop app.");
  }

  async loadSettings(): Promise<AppSettings> {
    return deepCopy(this.settings);
  }

  async saveSettings(settings: AppSettings): Promise<void> {
    this.settings = deepCopy(settings);
  }

  async saveRecovery(
    id: string,
    title: string,
    originalPath: string | null,
    format: FileFormat,
    document: OfficeDocument,
  ): Promise<RecoveryEntry> {
    const entry: RecoveryEntry = { id, title, originalPath, kind: document.kind, format, savedAt: nowIso() };
    this.recovery.set(id, { entry, document: deepCopy(document) });
    return deepCopy(entry);
  }

  async listRecovery(): Promise<RecoveryEntry[]> {
    return [...this.recovery.values()].map((r) => deepCopy(r.entry));
  }

  async loadRecovery(id: string): Promise<LoadedRecovery | null> {
    const stored = this.recovery.get(id);
    return stored === undefined ? null : deepCopy(stored);
  }

  async clearRecovery(id: string): Promise<void> {
    this.recovery.delete(id);
  }

  async readLogs(limit = 200): Promise<LogEntry[]> {
    return this.logs.slice(0, Math.max(0, limit)).map((e) => ({ ...e }));
  }

  async probeSuiteBridges(_ornivelUrl: string): Promise<SuiteBridgeStatus> {
    return {
      tabrixAvailable: false,
      paglioAvailable: false,
      pintrovaAvailable: false,
      ornivelReachable: false,
      ornivelModels: [],
      platform: MEMORY_PLATFORM,
    };
  }

  async openCompanionApp(app: string, _filePath?: string | null): Promise<void> {
    throw new Error(`${app} can only be started from the Velmora desktop app.`);
  }

  async aiAssist(request: AiAssistRequest): Promise<AiAssistResponse> {
    let content: string;
    if (request.task === "formula") {
      content = "=SUM(B2:B10)*1.20\n(Offline preview: sums B2:B10 and adds 20% VAT)";
    } else if (request.task === "slides") {
      content = [
        "Executive Vision",
        "- Fast offline cross-platform suite",
        "- Native OOXML & OpenDocument fidelity",
        "---",
        "Roadmap 2026",
        "- Writer, Calc, Slides & PDF Signing",
      ].join("\n");
    } else {
      content = `Özet / Düzenleme (${request.language}): ${request.prompt}`;
    }
    return { content, model: "ornivel-offline-preview", provider: "Memory Preview", elapsedMs: 12n };
  }
}
