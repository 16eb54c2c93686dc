// One PDF.js worker per tab, living as long as the tab: a document closed in one tab can never take
// another tab's worker down with it (with one shared worker, closing any document destroyed it for
// all). The session also keeps the tab's open document and the password the user gave for it.
import type { PDFDocumentLoadingTask, PDFDocumentProxy, PDFWorker } from "pdfjs-dist/legacy/build/pdf.mjs";
import { appStore } from "../../store";
import { OpenFailure } from "../ops/open_errors";
import { loadPdfJs, takeWorkerPort } from "./renderer";

let requests = 0;

/** How long opening a file may take before it is given up as damaged. */
export const OPEN_TIMEOUT_MS = 30_000;

export interface PasswordRequest {
  id: number;
  /** True when a password was given and refused. */
  wrong: boolean;
  answer(password: string): void;
  cancel(): void;
}

export interface OpenOptions {
  /** Ask the user for a password the file needs; otherwise a missing one fails the open. */
  ask?: boolean;
}

export class PdfSession {
  private worker: Promise<PDFWorker> | null = null;
  private port: Worker | null = null;
  private password: string | null = null;
  /** The user cancelled the password of this tab's file: opens fail at once until asked again. */
  private refusedFor: Uint8Array | null = null;
  private request: PasswordRequest | null = null;
  private listeners = new Set<() => void>();
  private current: { base64: string; bytes: Uint8Array; doc: Promise<PDFDocumentProxy> } | null = null;
  private disposed = false;
  /** Grows when the tab's file is to be opened afresh (the password is to be asked again). */
  version = 0;

  constructor(readonly key: string) {}

  private pdfWorker(): Promise<PDFWorker> {
    this.worker ??= loadPdfJs().then((lib) => {
      const port = takeWorkerPort();
      this.port = port;
      // The typings say null for both; PDF.js takes a worker port and a name.
      return new lib.PDFWorker({ port, name: `velmora-${this.key}` } as unknown as ConstructorParameters<typeof lib.PDFWorker>[0]);
    });
    return this.worker;
  }

  /** Whether the user gave a password for this tab's file; the back end never gets it. */
  passwordGiven(): boolean {
    return this.password !== null;
  }

  /** The password request waiting for the user, if any. */
  pendingPassword(): PasswordRequest | null {
    return this.request;
  }

  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  private setRequest(r: PasswordRequest | null) {
    this.request = r;
    for (const l of this.listeners) l();
  }

  /** Lets opens ask for the password again after it was cancelled. */
  askAgain(): void {
    this.refusedFor = null;
    const cur = this.current;
    this.current = null;
    if (cur) void cur.doc.then((d) => d.destroy(), () => undefined);
    this.version++;
    for (const l of this.listeners) l();
  }

  /**
   * Opens a document from bytes on this tab's worker; the caller destroys it. Fails with an
   * `OpenFailure` for files that need a password not given, cannot be read, or take too long.
   */
  async open(bytes: Uint8Array, options: OpenOptions = {}): Promise<PDFDocumentProxy> {
    if (this.disposed) throw new Error("The tab of this PDF was closed");
    if (this.refusedFor === bytes) throw new OpenFailure("password");
    const lib = await loadPdfJs();
    const worker = await this.pdfWorker();
    const task: PDFDocumentLoadingTask = lib.getDocument({
      data: bytes.slice(),
      worker,
      password: this.password ?? undefined,
      // Older PDF.js compiled fonts with eval; 5.x never does, the flag stays for clarity.
      ...({ isEvalSupported: false } as object),
      enableXfa: false,
      useWasm: false,
      stopAtErrors: false,
    });
    let asked = false;
    let needed = false;
    let timer: ReturnType<typeof setTimeout> | undefined;
    let fail: (e: Error) => void = () => undefined;
    const timeout = new Promise<never>((_, reject) => (fail = reject));
    // Reading is bounded; the time the user takes over the password is not.
    const arm = () => {
      clearTimeout(timer);
      timer = setTimeout(() => {
        void task.destroy();
        // A worker stuck in a file is of no further use; the next open starts a fresh one.
        this.resetWorker();
        fail(new OpenFailure("slow"));
      }, OPEN_TIMEOUT_MS);
    };
    task.onPassword = (update: (password: string) => void, reason: number) => {
      const wrong = reason === lib.PasswordResponses.INCORRECT_PASSWORD;
      // A password given before is tried first without asking.
      if (!asked && !wrong && this.password !== null) return update(this.password);
      needed = true;
      if (!options.ask) return void task.destroy();
      asked = true;
      clearTimeout(timer);
      this.setRequest({
        id: ++requests,
        wrong,
        answer: (password) => {
          this.password = password;
          needed = false;
          this.setRequest(null);
          arm();
          update(password);
        },
        cancel: () => {
          this.refusedFor = bytes;
          this.setRequest(null);
          void task.destroy();
        },
      });
    };
    arm();
    try {
      const doc = await Promise.race([task.promise, timeout]);
      if (doc.numPages < 1) {
        void doc.destroy();
        throw new OpenFailure("empty");
      }
      return doc;
    } catch (e) {
      if (this.request !== null) this.setRequest(null);
      if (needed) throw new OpenFailure("password");
      throw OpenFailure.from(e);
    } finally {
      clearTimeout(timer);
    }
  }

  /** The tab's document for its stored file, opened once and kept until the file changes. */
  document(base64: string, bytes: Uint8Array): Promise<PDFDocumentProxy> {
    if (this.current?.base64 === base64 && this.current.bytes === bytes) return this.current.doc;
    const old = this.current;
    if (old) void old.doc.then((d) => d.destroy(), () => undefined);
    const doc = this.open(bytes, { ask: true });
    this.current = { base64, bytes, doc };
    // A failed open is tried again the next time it is asked for.
    doc.catch(() => {
      if (this.current?.doc === doc) this.current = null;
    });
    return doc;
  }

  private resetWorker() {
    const w = this.worker;
    const port = this.port;
    this.worker = null;
    this.port = null;
    void w?.then((x) => x.destroy(), () => undefined);
    port?.terminate();
    this.current = null;
  }

  dispose(): void {
    if (this.disposed) return;
    this.disposed = true;
    const cur = this.current;
    this.current = null;
    this.request?.cancel();
    if (cur) void cur.doc.then((d) => d.destroy(), () => undefined).finally(() => this.resetWorker());
    else this.resetWorker();
  }
}

const sessions = new Map<string, PdfSession>();
let watching = false;

/** Closed tabs take their sessions with them. */
function watchTabs() {
  if (watching) return;
  watching = true;
  appStore.subscribe((state) => {
    const open = new Set(state.tabs.map((t) => t.id));
    for (const [key, session] of sessions) {
      if (!key.startsWith("view:") && !open.has(key)) {
        session.dispose();
        sessions.delete(key);
      }
    }
  });
}

/** The session of a tab, made on first use; keys beginning "view:" belong to no tab and stay. */
export function sessionFor(tabId: string): PdfSession {
  watchTabs();
  let s = sessions.get(tabId);
  if (!s) {
    s = new PdfSession(tabId);
    sessions.set(tabId, s);
  }
  return s;
}
