import { afterEach, describe, expect, it, vi } from "vitest";
import type { OfficeDocument, Workbook } from "../model";
import { entry, sheet, workbook } from "../calc/testing/build";
import { blankWriterDocument } from "../templates/writer_templates";
import { getBackend, resetBackendForTests } from "./get_backend";
import { MemoryBackend } from "./memory_backend";
import { AT_ONCE_CELLS, DEFAULT_OPEN_FILTERS, NativeBackend } from "./native_backend";
import { SHELL_OBJECT_NAME, type ShellEvent, type ShellObject } from "./shell_object";
import type { Backend } from "./types";

function fakeShell(reply: unknown = null) {
  const calls: [string, Record<string, unknown>][] = [];
  const handlers = new Map<string, (e: ShellEvent) => void>();
  const shell: ShellObject = {
    invoke: (command, args) => {
      calls.push([command, args]);
      return Promise.resolve(reply);
    },
    listen: (event, handler) => {
      handlers.set(event, handler);
      return () => handlers.delete(event);
    },
  };
  return { shell, calls, handlers };
}

const doc: OfficeDocument = { kind: "writer", payload: blankWriterDocument("N") };

describe("NativeBackend commands", () => {
  const cases: [string, (b: Backend) => Promise<unknown>, string, Record<string, unknown>][] = [
    ["getAppInfo", (b) => b.getAppInfo(), "app_info", {}],
    ["takePendingOpens", (b) => b.takePendingOpens(), "take_pending_opens", {}],
    ["openDocument", (b) => b.openDocument("/p.docx"), "open_document_cmd", { path: "/p.docx" }],
    ["saveDocument", (b) => b.saveDocument("/p.odt", "odt", doc), "save_document_cmd", { path: "/p.odt", format: "odt", document: doc }],
    ["exportPdfBytes", (b) => b.exportPdfBytes(doc), "export_pdf_bytes_cmd", { document: doc }],
    ["localizeFormula", (b) => b.localizeFormula("=SUM(A1)", "tr"), "localize_formula_cmd", { formula: "=SUM(A1)", target: "tr" }],
    ["verifyPdf", (b) => b.verifyPdf("QQ=="), "verify_pdf_cmd", { pdfBase64: "QQ==" }],
    [
      "rebuildPdfPages",
      (b) => b.rebuildPdfPages(["QQ=="], [{ source: 0, page: 1, rotation: 90 }, { blank: true, widthPt: 595, heightPt: 842 }], { title: "T", author: "" }),
      "rebuild_pdf_pages_cmd",
      { sources: ["QQ=="], pages: [{ source: 0, page: 1, rotation: 90 }, { blank: true, widthPt: 595, heightPt: 842 }], metadata: { title: "T", author: "" } },
    ],
    ["loadSettings", (b) => b.loadSettings(), "load_settings_cmd", {}],
    ["saveRecovery", (b) => b.saveRecovery("tab-1", "T", null, "docx", doc), "save_recovery_cmd", { id: "tab-1", title: "T", originalPath: null, format: "docx", document: doc }],
    ["listRecovery", (b) => b.listRecovery(), "list_recovery_cmd", {}],
    ["loadRecovery", (b) => b.loadRecovery("tab-1"), "load_recovery_cmd", { id: "tab-1" }],
    ["clearRecovery", (b) => b.clearRecovery("tab-1"), "clear_recovery_cmd", { id: "tab-1" }],
    ["readLogs without a limit", (b) => b.readLogs(), "read_logs_cmd", { limit: 200 }],
    ["readLogs with a limit", (b) => b.readLogs(5), "read_logs_cmd", { limit: 5 }],
    ["probeSuiteBridges", (b) => b.probeSuiteBridges("http://127.0.0.1:1"), "probe_suite_bridges_cmd", { ornivelUrl: "http://127.0.0.1:1" }],
    ["openCompanionApp without a path", (b) => b.openCompanionApp("Paglio"), "open_companion_app_cmd", { app: "Paglio", filePath: null }],
    ["openCompanionApp with a path", (b) => b.openCompanionApp("Tabrix", "/t.xlsx"), "open_companion_app_cmd", { app: "Tabrix", filePath: "/t.xlsx" }],
  ];

  it.each(cases)("%s", async (_name, run, command, args) => {
    const { shell, calls } = fakeShell();
    await run(new NativeBackend(shell));
    expect(calls).toEqual([[command, args]]);
  });

  it("passes the back end's message text through unchanged", async () => {
    const shell: ShellObject = { invoke: () => Promise.reject("Desteklenmeyen dosya formatı: x"), listen: () => () => undefined };
    await expect(new NativeBackend(shell).openDocument("/x")).rejects.toBe("Desteklenmeyen dosya formatı: x");
  });
});

describe("NativeBackend dialogs and events", () => {
  it("asks the shell's open dialog for one file with the default filter and keeps only a text answer", async () => {
    const calls: [string, Record<string, unknown>][] = [];
    const answers: unknown[] = ["/a.docx", ["/a", "/b"], null];
    const shell: ShellObject = {
      invoke: (name, args) => {
        calls.push([name, args]);
        return Promise.resolve(answers.shift());
      },
      listen: () => () => undefined,
    };
    const backend = new NativeBackend(shell);
    expect(await backend.openFileDialog()).toBe("/a.docx");
    expect(await backend.openFileDialog()).toBeNull();
    expect(await backend.openFileDialog([{ name: "PDF", extensions: ["pdf"] }])).toBeNull();
    expect(calls[0]).toEqual(["shell:dialog.open", { multiple: false, filters: DEFAULT_OPEN_FILTERS }]);
    expect(calls[2][1]).toEqual({ multiple: false, filters: [{ name: "PDF", extensions: ["pdf"] }] });
    expect(DEFAULT_OPEN_FILTERS[0].extensions).not.toContain("html");
  });

  it("hands the save dialog its default path and filters; a cancel is null", async () => {
    const { shell, calls } = fakeShell(undefined);
    const filters = [{ name: "Word", extensions: ["docx"] }];
    expect(await new NativeBackend(shell).saveFileDialog("R.docx", filters)).toBeNull();
    expect(calls).toEqual([["shell:dialog.save", { defaultPath: "R.docx", filters }]]);
  });

  it("delivers array payloads of open-files events and stops on request", async () => {
    const { shell, handlers } = fakeShell();
    const got: string[][] = [];
    const stop = new NativeBackend(shell).onOpenFiles((paths) => got.push(paths));
    await Promise.resolve();
    const emit = (payload: unknown) => handlers.get("vm://open-files")?.({ event: "vm://open-files", payload });
    emit(["/a.pdf"]);
    emit("not a list");
    stop();
    emit(["/b.pdf"]);
    expect(got).toEqual([["/a.pdf"]]);
    expect(handlers.has("vm://open-files")).toBe(false);
  });

  it("unregisters a listener whose registration finishes after the stop", async () => {
    let release!: () => void;
    let removed = false;
    const shell: ShellObject = {
      invoke: () => Promise.resolve(null),
      listen: () =>
        new Promise<() => void>((ok) => {
          release = () => ok(() => (removed = true));
        }),
    };
    const stop = new NativeBackend(shell).onOpenFiles(() => undefined);
    stop();
    release();
    await new Promise((r) => setTimeout(r, 0));
    expect(removed).toBe(true);
  });
});

describe("getBackend", () => {
  afterEach(() => {
    resetBackendForTests();
    vi.unstubAllGlobals();
  });

  it("gives the in-page back end without the shell, and the same client every time", () => {
    const backend = getBackend();
    expect(backend).toBeInstanceOf(MemoryBackend);
    expect(backend.isNative).toBe(false);
    expect(getBackend()).toBe(backend);
  });

  it("gives the desktop client when the shell's object is present", () => {
    vi.stubGlobal(SHELL_OBJECT_NAME, fakeShell().shell);
    expect(getBackend().isNative).toBe(true);
  });

  it("ignores an object without invoke", () => {
    vi.stubGlobal(SHELL_OBJECT_NAME, { listen: () => undefined });
    expect(getBackend().isNative).toBe(false);
  });
});

describe("NativeBackend round trips", () => {
  /** A stand-in for the round trip's worker: keeps what the page posts to it. */
  class FakeWorker {
    static posted: { op: string; command?: string }[] = [];
    onmessage: ((e: MessageEvent) => void) | null = null;
    onerror: ((e: ErrorEvent) => void) | null = null;
    postMessage(m: { op: string; command?: string }) {
      FakeWorker.posted.push(m);
    }
  }
  afterEach(() => {
    vi.unstubAllGlobals();
    FakeWorker.posted = [];
  });

  function numbersBook(cells: number): Workbook {
    const list = Array.from({ length: cells }, (_, i) => ({ ...entry("A1", "1"), row: i }));
    return workbook({ ...sheet("S"), cells: list });
  }

  const endpoint = { url: "http://host/__velmora/invoke", headers: {} };

  it.each([
    ["without an endpoint a workbook goes the shell's own way", null, "shell"],
    ["with one even a small workbook goes through the worker", endpoint, "worker"],
  ])("%s, for its recalculation and its snapshot", async (_name, to, way) => {
    vi.stubGlobal("Worker", FakeWorker);
    const { shell, calls } = fakeShell({ workbook: null, circularRefs: [] });
    const backend = new NativeBackend({ ...shell, endpoint: to });
    const book = numbersBook(10);
    void backend.recalculateChanges(book).catch(() => undefined);
    void backend.saveRecovery("t", "B", null, "xlsx", { kind: "calc", payload: book }).catch(() => undefined);
    await vi.waitFor(() => expect(calls.length + FakeWorker.posted.filter((m) => m.op === "send").length).toBe(2));
    const sent = FakeWorker.posted.filter((m) => m.op === "send").map((m) => m.command);
    if (way === "shell") {
      expect(calls.map(([c]) => c)).toEqual(["recalculate_workbook_cmd", "save_recovery_cmd"]);
      expect(sent).toEqual([]);
    } else {
      expect(calls).toEqual([]);
      expect(sent.sort()).toEqual(["recalculate_workbook_cmd", "save_recovery_cmd"]);
    }
  });

  it.each([
    ["without an endpoint nothing is readied", null, false],
    ["with one a workbook's runs are made ahead", endpoint, true],
  ])("%s", async (_name, to, readied) => {
    vi.stubGlobal("Worker", FakeWorker);
    const backend = new NativeBackend({ ...fakeShell().shell, endpoint: to });
    expect(await backend.prepareRecalc(numbersBook(10), new AbortController().signal)).toBe(readied);
    expect(FakeWorker.posted.some((m) => m.op === "put")).toBe(readied);
  });

  it.each([
    ["with the worker a trip of any size starts before the edit's frame", endpoint, AT_ONCE_CELLS, true],
    ["without it a small workbook's does", null, 10, true],
    ["without it a large workbook's waits for the frame", null, AT_ONCE_CELLS, false],
  ])("%s", (_name, to, cells, atOnce) => {
    vi.stubGlobal("Worker", FakeWorker);
    const backend = new NativeBackend({ ...fakeShell().shell, endpoint: to });
    expect(backend.recalcStartsAtOnce(numbersBook(cells))).toBe(atOnce);
  });
});
