import { describe, expect, it, vi } from "vitest";
import { MemoryBackend } from "../backend/memory_backend";
import type { OfficeDocument } from "../model";
import { sheet, workbook } from "../calc/testing/build";
import { blankWriterDocument } from "../templates/writer_templates";
import { blankWorkbook } from "../templates/calc_templates";
import { blankPresentation } from "../templates/slides_templates";
import { createAppStore } from "./app_store";
import type { PdfEditorPort } from "./pdf_editor";
import { trackTabWork } from "./pending_work";
import { RECOVERY_DELAY_MS } from "./recovery_flows";
import { registerTabCommit } from "./pending_work";

/** A store over a fresh in-page back end; timers fire and the page turns idle only when the test says so. */
function setup(
  backend = new MemoryBackend(null),
  burnRedactions: PdfEditorPort["burnRedactions"] = async (pdf) => pdf,
  beforeSave: PdfEditorPort["beforeSave"] = async () => true,
) {
  const timers = new Map<number, { run: () => void; ms: number }>();
  const idles: (() => void)[] = [];
  const closeWindow = vi.fn();
  let next = 0;
  const store = createAppStore({
    backend: () => backend,
    applyTheme: () => undefined,
    setUiLanguage: async () => undefined,
    setTimer: (run, ms) => {
      timers.set(++next, { run, ms });
      return next;
    },
    clearTimer: (handle) => timers.delete(handle as number),
    whenIdle: (run) => idles.push(run),
    pdfEditor: () => ({ burnRedactions, beforeSave }),
    closeWindow,
  });
  const idle = () => idles.splice(0).forEach((run) => run());
  const fire = (ms: number) => {
    for (const [id, t] of [...timers]) {
      if (t.ms !== ms) continue;
      timers.delete(id);
      t.run();
    }
  };
  const s = () => store.getState();
  const messages = () => s().toasts.map((t) => `${t.tone}: ${t.message}`);
  return { store, backend, s, fire, idle, idles, messages, closeWindow };
}

function writerDoc(text: string): OfficeDocument {
  const payload = blankWriterDocument(text);
  return { kind: "writer", payload };
}

function deferred<T>() {
  let resolve!: (v: T) => void;
  const promise = new Promise<T>((r) => (resolve = r));
  return { promise, resolve };
}

describe("opening", () => {
  it("opens a file as a clean tab, tells its name and format, then each warning", async () => {
    const backend = new MemoryBackend(null);
    backend.testHook().seedFile("/d/Report.docx", "docx", writerDoc("R"));
    const open = backend.openDocument.bind(backend);
    backend.openDocument = async (p) => ({ ...(await open(p)), warnings: ["w1", "w2"] });
    const { s, messages } = setup(backend);
    await s().openPath("/d/Report.docx");
    expect(s().tabs).toHaveLength(1);
    expect(s().tabs[0]).toMatchObject({ title: "Report.docx", path: "/d/Report.docx", format: "docx", dirty: false });
    expect(s().activeTabId).toBe(s().tabs[0].id);
    expect(messages()).toEqual(["success: Report.docx (DOCX)", "warning: w1", "warning: w2"]);
  });

  it("reads a path once: an open tab is brought forward, a read in progress is waited for", async () => {
    const backend = new MemoryBackend(null);
    backend.testHook().seedFile("/d/a.xlsx", "xlsx", writerDoc("A"));
    const reads = vi.spyOn(backend, "openDocument");
    const { s } = setup(backend);
    await Promise.all([s().openPath("/d/a.xlsx"), s().openPath("/d/a.xlsx")]);
    s().createNew("calc");
    await s().openPath("/d/a.xlsx");
    expect(reads).toHaveBeenCalledTimes(1);
    expect(s().tabs.map((t) => t.path)).toEqual(["/d/a.xlsx", null]);
    expect(s().activeTabId).toBe(s().tabs[0].id);
  });

  it("an opened workbook takes the settings' formula syntax; a change of it re-shows open workbooks, none unsaved", async () => {
    const backend = new MemoryBackend(null);
    const book = { ...workbook(sheet("S", { A1: "=SUM(B1,B2)" })), formulaLocale: "en" as const };
    backend.testHook().seedFile("/d/b.xlsx", "xlsx", { kind: "calc", payload: book });
    backend.testHook().seedFile("/d/c.csv", "csv", { kind: "calc", payload: book });
    const { s } = setup(backend);
    const locales = () => s().tabs.map((t) => (t.document.kind === "calc" ? t.document.payload.formulaLocale : null));
    await s().updateSettings({ formulaLocale: "tr" });
    await s().openPath("/d/b.xlsx");
    expect(locales()).toEqual(["tr"]);
    await s().updateSettings({ formulaLocale: "en" });
    await s().openPath("/d/c.csv");
    expect(locales()).toEqual(["en", "en"]);
    await s().updateSettings({ formulaLocale: "tr" });
    expect(locales()).toEqual(["tr", "tr"]);
    expect(s().tabs.map((t) => t.dirty)).toEqual([false, false]);
  });

  it("says why in one sentence, keeps the back end's message beneath and adds no tab when opening fails", async () => {
    const { s, messages } = setup();
    await s().openPath("/nope.docx");
    expect(s().tabs).toEqual([]);
    expect(messages()).toEqual(["error: nope.docx was not found; it may have been moved or deleted."]);
    expect(s().toasts[0].detail).toBe("File not found in virtual storage: /nope.docx");
  });
});

describe("start-up", () => {
  it("goes on with defaults when a first request fails: shows it, opens pending files, listens", async () => {
    const backend = new MemoryBackend(null);
    backend.testHook().seedFile("/p/one.docx", "docx", writerDoc("1"));
    backend.testHook().seedFile("/p/two.docx", "docx", writerDoc("2"));
    const load = backend.loadSettings.bind(backend);
    let reads = 0;
    backend.loadSettings = () => (++reads === 1 ? Promise.reject("settings file unreadable") : load());
    backend.takePendingOpens = async () => ["/p/one.docx"];
    let listener: ((paths: string[]) => void) | null = null;
    backend.onOpenFiles = (cb) => {
      listener = cb;
      return () => undefined;
    };
    const { s, messages } = setup(backend);
    await s().bootstrap();
    expect(s()).toMatchObject({ initialized: true, appInfo: { platform: "web-memory" } });
    expect(s().settings.theme).toBe("deep-sea-light");
    expect(messages()[0]).toBe("error: settings file unreadable");
    expect(s().tabs.map((t) => t.title)).toEqual(["one.docx"]);
    listener!(["/p/two.docx"]);
    await vi.waitFor(() => expect(s().tabs).toHaveLength(2));
  });

  it("an open request that comes while starting is opened after the pending files", async () => {
    const backend = new MemoryBackend(null);
    backend.testHook().seedFile("/p/one.docx", "docx", writerDoc("1"));
    backend.testHook().seedFile("/p/two.docx", "docx", writerDoc("2"));
    let listener: ((paths: string[]) => void) | null = null;
    backend.onOpenFiles = (cb) => {
      listener = cb;
      return () => undefined;
    };
    // The request arrives while the settings are first read, before start-up has finished.
    const load = backend.loadSettings.bind(backend);
    let reads = 0;
    backend.loadSettings = () => {
      if (reads++ === 0) listener?.(["/p/two.docx"]);
      return load();
    };
    backend.takePendingOpens = async () => ["/p/one.docx"];
    const { s } = setup(backend);
    await s().bootstrap();
    expect(s().tabs.map((t) => t.title)).toEqual(["one.docx", "two.docx"]);
  });

  it("still listens for open-files events when taking the pending list fails", async () => {
    const backend = new MemoryBackend(null);
    backend.takePendingOpens = () => Promise.reject("no pending list");
    const listen = vi.spyOn(backend, "onOpenFiles");
    const { s, messages } = setup(backend);
    await s().bootstrap();
    expect(listen).toHaveBeenCalledTimes(1);
    expect(messages()).toEqual(["error: no pending list"]);
  });
});

function pdfWithRedaction(): OfficeDocument {
  const box = { pageIndex: 0, xNorm: 0.1, yNorm: 0.1, widthNorm: 0.2, heightNorm: 0.05, color: "#000", imageDataUrl: null, points: null, author: "A", createdAt: "2026-01-01T00:00:00.000Z" };
  const seal = { id: "s", signerName: "A", reason: "", location: "", signedAt: "2026-01-01T00:00:00.000Z", sha256Hex: "0".repeat(64), algorithm: "SHA-256", verified: true, certificateSubject: null, pageIndex: 0 };
  return {
    kind: "pdf",
    payload: {
      metadata: blankWriterDocument("R.pdf").metadata,
      pdfBase64: "QUJD",
      pageCount: 1,
      annotations: [
        { ...box, id: "r", kind: "highlight", text: "REDACT" },
        { ...box, id: "n", kind: "stickyNote", text: "keep" },
      ],
      signatures: [seal],
    },
  };
}

describe("saving a PDF with redaction boxes", () => {
  it("saves the burnt document, taken as one undo step, and warns that the seals went", async () => {
    const burnt = vi.fn(async (pdf) => ({ ...pdf, pdfBase64: "QlVSTlQ=", annotations: pdf.annotations.filter((a: { id: string }) => a.id !== "r"), signatures: [] }));
    const { s, backend, messages } = setup(new MemoryBackend(null), burnt);
    s().openDocumentTab("R.pdf", pdfWithRedaction());
    const original = s().tabs[0].document;
    backend.testHook().queueSaveDialog("/out/R.pdf");
    expect(await s().saveActive()).toBe(true);
    expect(burnt).toHaveBeenCalledTimes(1);
    const written = backend.testHook().getFile("/out/R.pdf")?.document;
    expect(written?.kind === "pdf" && written.payload.pdfBase64).toBe("QlVSTlQ=");
    expect(written?.kind === "pdf" && written.payload.annotations.map((a) => a.id)).toEqual(["n"]);
    expect(s().tabs[0].undoStack.at(-1)).toBe(original);
    expect(s().tabs[0]).toMatchObject({ path: "/out/R.pdf", dirty: false });
    expect(messages()).toEqual([
      "info: Burning redactions into the pages…",
      "warning: Redactions were burned into the pages; the seals of this PDF no longer match and were removed",
      "success: R.pdf (PDF)",
    ]);
  });

  it("keeps an edit made while the burn runs, and burns again when the edit moved a box", async () => {
    const burnOf = (pdf: { annotations: { id: string; kind: string; text: string | null }[] }, n: number) => ({
      ...pdf,
      pdfBase64: btoa(`BURNT${n}`),
      annotations: pdf.annotations.filter((a) => !(a.kind === "highlight" && a.text === "REDACT")),
      signatures: [],
    });
    const gates = [deferred<void>(), deferred<void>()];
    let calls = 0;
    const burnt = vi.fn(async (pdf) => {
      const n = calls++;
      await gates[n].promise;
      return burnOf(pdf, n + 1) as never;
    });
    const { s, backend } = setup(new MemoryBackend(null), burnt);
    s().openDocumentTab("R.pdf", pdfWithRedaction());
    backend.testHook().queueSaveDialog("/out/R.pdf");
    const saving = s().saveActive();
    await vi.waitFor(() => expect(burnt).toHaveBeenCalledTimes(1));
    // While the first burn runs the user adds a note and moves the box.
    const doc = s().tabs[0].document;
    if (doc.kind !== "pdf") throw new Error("pdf expected");
    const moved = doc.payload.annotations.map((a) => (a.id === "r" ? { ...a, xNorm: 0.5 } : a));
    const added = { ...moved[1], id: "n2", text: "added" };
    s().updateActiveDocument({ kind: "pdf", payload: { ...doc.payload, annotations: [...moved, added] } });
    gates[0].resolve();
    await vi.waitFor(() => expect(burnt).toHaveBeenCalledTimes(2));
    // The second burn starts from the newer document, the box where it was moved to.
    expect(burnt.mock.calls[1][0].annotations.map((a: { id: string; xNorm: number }) => [a.id, a.xNorm])).toEqual([["r", 0.5], ["n", 0.1], ["n2", 0.1]]);
    // An edit during the second burn is laid over its result.
    const mid = s().tabs[0].document;
    if (mid.kind !== "pdf") throw new Error("pdf expected");
    s().updateActiveDocument({ kind: "pdf", payload: { ...mid.payload, metadata: { ...mid.payload.metadata, author: "Deniz" } } });
    gates[1].resolve();
    expect(await saving).toBe(true);
    const written = backend.testHook().getFile("/out/R.pdf")?.document;
    if (written?.kind !== "pdf") throw new Error("pdf expected");
    expect(written.payload.pdfBase64).toBe(btoa("BURNT2"));
    expect(written.payload.annotations.map((a) => a.id)).toEqual(["n", "n2"]);
    expect(written.payload.metadata.author).toBe("Deniz");
    expect(s().tabs[0].document.payload).toEqual(written.payload);
  });

  it("a failed burn saves nothing and leaves the document as it was", async () => {
    const { s, backend, messages } = setup(new MemoryBackend(null), async () => {
      throw new Error("Invalid PDF document: file 1: broken");
    });
    s().openDocumentTab("R.pdf", pdfWithRedaction());
    const original = s().tabs[0].document;
    const dialog = vi.spyOn(backend, "saveFileDialog");
    expect(await s().saveActive()).toBe(false);
    expect(dialog).not.toHaveBeenCalled();
    expect(s().tabs[0].document).toBe(original);
    expect(messages().at(-1)).toBe("error: Invalid PDF document: file 1: broken");
  });

  const declined: [string, PdfEditorPort["burnRedactions"], PdfEditorPort["beforeSave"]][] = [
    ["the burn is declined", async () => null, async () => true],
    ["the editor's warning before writing is declined", async (pdf) => ({ ...pdf, annotations: [] }), async () => false],
  ];
  it.each(declined)("writes nothing when %s", async (_name, burn, before) => {
    const { s, backend } = setup(new MemoryBackend(null), burn, before);
    s().openDocumentTab("R.pdf", pdfWithRedaction());
    const dialog = vi.spyOn(backend, "saveFileDialog");
    const save = vi.spyOn(backend, "saveDocument");
    expect(await s().saveActive()).toBe(false);
    expect(dialog).not.toHaveBeenCalled();
    expect(save).not.toHaveBeenCalled();
    expect(s().tabs[0].path).toBeNull();
  });
});

describe("saving", () => {
  it("asks for a path for a never-saved tab; a cancelled dialog changes and shows nothing", async () => {
    const backend = new MemoryBackend(null);
    const dialog = vi.spyOn(backend, "saveFileDialog").mockResolvedValueOnce(null);
    const { s, messages } = setup(backend);
    s().createNew("writer");
    expect(await s().saveActive()).toBe(false);
    expect(dialog).toHaveBeenCalledWith("Yeni Belge.docx", expect.arrayContaining([{ name: "Word Document (.docx)", extensions: ["docx"] }]), "Save As");
    expect(s().tabs[0]).toMatchObject({ path: null, dirty: false });
    expect(messages()).toEqual([]);
  });

  it.each([
    ["/out/Notes.odt", "odt", "Notes.odt"],
    ["/out/Notes.foo", "docx", "Notes.foo"],
  ] as const)("save-as to %s writes %s", async (answer, format, title) => {
    const { s, backend, messages } = setup();
    s().createNew("writer");
    backend.testHook().queueSaveDialog(answer);
    expect(await s().saveActive(true)).toBe(true);
    expect(backend.testHook().getFile(answer)?.format).toBe(format);
    expect(s().tabs[0]).toMatchObject({ title, path: answer, format, dirty: false });
    expect(s().settings.recentFiles[0].path).toBe(answer);
    expect(messages()).toEqual([`success: ${title} (${format.toUpperCase()})`]);
  });

  it.each([
    ["writer", "/out/Notes.pdf", "pdf", "Yeni Belge"],
    ["calc", "/out/Book.md", "markdown", "Yeni Tablo"],
    ["slides", "/out/Deck.pdf", "pdf", "Yeni Sunum"],
  ] as const)("save-as of a %s tab to %s writes the file but the tab keeps its own", async (kind, answer, format, title) => {
    const { s, backend, fire, idle, messages } = setup();
    s().createNew(kind);
    const { id, format: own, document } = s().tabs[0];
    s().updateActiveDocument(structuredClone(document));
    fire(RECOVERY_DELAY_MS);
    idle();
    backend.testHook().queueSaveDialog(answer);
    expect(await s().saveActive(true)).toBe(true);
    expect(backend.testHook().getFile(answer)?.format).toBe(format);
    expect(s().tabs[0]).toMatchObject({ title, path: null, format: own, dirty: true });
    expect((await backend.listRecovery()).map((e) => e.id)).toEqual([id]);
    expect(messages()).toEqual([`success: ${answer.slice(5)} (${format.toUpperCase()})`]);
  });

  it("save as and export open the dialog beside the tab's file", async () => {
    const backend = new MemoryBackend(null);
    backend.testHook().seedFile("/d/Report.final.docx", "docx", writerDoc("R"));
    const dialog = vi.spyOn(backend, "saveFileDialog").mockResolvedValue(null);
    const { s } = setup(backend);
    await s().openPath("/d/Report.final.docx");
    await s().exportActivePdf();
    await s().saveActive(true);
    expect(dialog.mock.calls.map((c) => c[0])).toEqual(["/d/Report.final.pdf", "/d/Report.final.docx"]);
  });

  it.each([
    ["/d/Copy.docx", true, ["warning: Locked.docx is read-only: save it under another name.", "success: Copy.docx (DOCX)"]],
    [null, false, ["warning: Locked.docx is read-only: save it under another name."]],
  ] as const)("a save of a read-only file asks for another name (answered %s)", async (answer, saved, notices) => {
    const backend = new MemoryBackend(null);
    backend.testHook().seedFile("/d/Locked.docx", "docx", writerDoc("L"));
    backend.isWritable = async (path) => path !== "/d/Locked.docx";
    const dialog = vi.spyOn(backend, "saveFileDialog").mockResolvedValue(answer);
    const { s, messages } = setup(backend);
    await s().openPath("/d/Locked.docx");
    const stored = backend.testHook().getFile("/d/Locked.docx")?.json;
    s().updateActiveDocument(writerDoc("L2"));
    expect(await s().saveActive()).toBe(saved);
    expect(dialog.mock.calls.map((c) => c[0])).toEqual(["/d/Locked.docx"]);
    expect(backend.testHook().getFile("/d/Locked.docx")?.json).toBe(stored);
    expect(s().tabs[0]).toMatchObject({ path: answer ?? "/d/Locked.docx", dirty: !saved });
    expect(messages().filter((m) => !m.startsWith("success: Locked.docx"))).toEqual(notices);
  });

  it("a failed save names the file and keeps the tab as it was", async () => {
    const { s, backend, messages } = setup();
    backend.saveDocument = async () => {
      throw "I/O error: Permission denied";
    };
    s().createNew("writer");
    s().updateActiveDocument(structuredClone(s().tabs[0].document));
    backend.testHook().queueSaveDialog("/locked/Plan.docx");
    expect(await s().saveActive()).toBe(false);
    expect(s().tabs[0]).toMatchObject({ path: null, dirty: true });
    expect(messages()).toEqual(["error: Could not save Plan.docx: I/O error: Permission denied"]);
  });

  it("a plain save keeps the file's own format when its name names another", async () => {
    const { s, backend, messages } = setup();
    s().createNew("calc");
    backend.testHook().seedFile("/d/Book.pdf", "xlsx", s().tabs[0].document);
    await s().openPath("/d/Book.pdf");
    s().updateActiveDocument(structuredClone(s().tabs[1].document));
    expect(await s().saveActive()).toBe(true);
    expect(backend.testHook().getFile("/d/Book.pdf")?.format).toBe("xlsx");
    expect(s().tabs[1]).toMatchObject({ path: "/d/Book.pdf", format: "xlsx", dirty: false });
    expect(messages().at(-1)).toBe("success: Book.pdf (XLSX)");
  });

  it("an edit an editor still holds goes into the saved file and makes closing ask", async () => {
    const { s, backend } = setup();
    s().createNew("writer");
    const id = s().tabs[0].id;
    const edit = writerDoc("typed");
    let typed: OfficeDocument | null = edit;
    const unregister = registerTabCommit(id, () => {
      if (typed !== null) s().updateActiveDocument(typed);
      typed = null;
    });
    backend.testHook().queueSaveDialog("/out/a.docx");
    expect(await s().saveActive()).toBe(true);
    expect(backend.testHook().getFile("/out/a.docx")?.document).toEqual(edit);
    expect(s().tabs[0].dirty).toBe(false);
    typed = writerDoc("more");
    s().requestCloseTab(id);
    expect(s().pendingCloseTabId).toBe(id);
    unregister();
  });

  it("an export leaves the tab as it was and keeps its snapshot; a plain save clears it", async () => {
    const { s, backend, fire, idle } = setup();
    s().createNew("writer");
    s().updateActiveDocument(writerDoc("edited"));
    fire(RECOVERY_DELAY_MS);
    idle();
    const id = s().tabs[0].id;
    expect((await backend.listRecovery()).map((e) => e.id)).toEqual([id]);
    backend.testHook().queueSaveDialog("/out/Yeni Belge.pdf");
    expect(await s().exportActivePdf()).toBe(true);
    expect(s().tabs[0]).toMatchObject({ title: "Yeni Belge", path: null, format: "docx", dirty: true });
    expect(await backend.listRecovery()).toHaveLength(1);
    backend.testHook().queueSaveDialog("/out/Kept.docx");
    await s().saveActive();
    await vi.waitFor(async () => expect(await backend.listRecovery()).toEqual([]));
  });

  it("a save that ends after another edit leaves the tab dirty and its snapshot in place", async () => {
    const backend = new MemoryBackend(null);
    const gate = deferred<void>();
    const save = backend.saveDocument.bind(backend);
    backend.saveDocument = async (...args) => {
      await gate.promise;
      return save(...args);
    };
    const clear = vi.spyOn(backend, "clearRecovery");
    const { s } = setup(backend);
    s().createNew("writer");
    s().updateActiveDocument(writerDoc("one"));
    backend.testHook().queueSaveDialog("/out/a.docx");
    const saving = s().saveActive();
    await vi.waitFor(() => expect(backend.testHook().getFile("/out/a.docx")).toBeUndefined());
    s().updateActiveDocument(writerDoc("two"));
    gate.resolve();
    expect(await saving).toBe(true);
    expect(s().tabs[0]).toMatchObject({ path: "/out/a.docx", dirty: true });
    expect(clear).not.toHaveBeenCalled();
  });

  it("makes a dirty PDF preview tab titled after the source", async () => {
    const { s, messages } = setup();
    s().createNew("writer", "report");
    const source = s().tabs[0];
    await s().previewActiveAsPdf();
    const preview = s().tabs[1];
    expect(preview).toMatchObject({ title: `${source.title.replace(/\.[^.]*$/, "")}.pdf`, kind: "pdf", dirty: true });
    expect(messages()).toEqual([`success: ${preview.title}`]);
    await s().previewActiveAsPdf(); // a PDF tab has nothing to preview
    expect(s().tabs).toHaveLength(2);
  });
});

describe("undo back to the file", () => {
  // A copy of the document stands for an edit: the editors hand the store a new document each time.
  const edited = (d: OfficeDocument): OfficeDocument => ({ ...d, payload: { ...d.payload } }) as OfficeDocument;
  const files: [string, "docx" | "xlsx" | "pptx", OfficeDocument][] = [
    ["/d/a.docx", "docx", writerDoc("A")],
    ["/d/a.xlsx", "xlsx", { kind: "calc", payload: blankWorkbook("A", "en") }],
    ["/d/a.pptx", "pptx", { kind: "slides", payload: blankPresentation("A") }],
  ];

  it.each(files)("%s: undoing every edit unmarks the tab, redo marks it again", async (path, format, document) => {
    const backend = new MemoryBackend(null);
    backend.testHook().seedFile(path, format, document);
    const { s } = setup(backend);
    await s().openPath(path);
    const dirty = () => s().tabs[0].dirty;
    s().updateActiveDocument(edited(s().tabs[0].document));
    s().updateActiveDocument(edited(s().tabs[0].document));
    const marks = [dirty()];
    s().undoActive();
    marks.push(dirty());
    s().undoActive();
    marks.push(dirty());
    s().redoActive();
    marks.push(dirty());
    s().undoActive();
    marks.push(dirty());
    expect(marks).toEqual([true, true, false, true, false]);
  });

  it("a workbook shown on another sheet or in another formula syntax is still the saved one to undo back to", async () => {
    const backend = new MemoryBackend(null);
    backend.testHook().seedFile("/d/b.xlsx", "xlsx", { kind: "calc", payload: workbook(sheet("S", { A1: "1.5" }), sheet("T")) });
    const { s } = setup(backend);
    await s().updateSettings({ formulaLocale: "en" });
    await s().openPath("/d/b.xlsx");
    const tab = () => s().tabs[0];
    const doc = tab().document;
    if (doc.kind !== "calc") throw new Error("not a workbook");
    s().showTabDocument(tab().id, { kind: "calc", payload: { ...doc.payload, activeSheet: 1 } });
    s().updateActiveDocument(edited(tab().document));
    await s().updateSettings({ formulaLocale: "tr" });
    expect(tab().dirty).toBe(true);
    s().undoActive();
    expect(tab().dirty).toBe(false);
  });

  it("after a save only the saved document is unmarked; a blank new one is until then", async () => {
    const { s, backend } = setup();
    s().createNew("writer");
    const dirty = () => s().tabs[0].dirty;
    const marks: boolean[] = [];
    s().updateActiveDocument(writerDoc("one"));
    s().undoActive();
    marks.push(dirty()); // back at the blank document
    s().redoActive();
    backend.testHook().queueSaveDialog("/out/a.docx");
    expect(await s().saveActive()).toBe(true);
    s().updateActiveDocument(writerDoc("two"));
    s().undoActive();
    marks.push(dirty()); // back at what was saved
    s().undoActive();
    marks.push(dirty()); // the blank document is no longer what the file holds
    s().redoActive();
    marks.push(dirty());
    expect(marks).toEqual([false, false, true, false]);
  });
});

describe("recovery", () => {
  it("writes a snapshot 2500 ms after the last edit once the page is idle, only for a tab still open and dirty", async () => {
    const { s, backend, fire, idle } = setup();
    const writes = vi.spyOn(backend, "saveRecovery");
    s().createNew("writer");
    s().updateActiveDocument(writerDoc("a"));
    s().updateActiveDocument(writerDoc("b")); // replaces the first timer
    fire(RECOVERY_DELAY_MS);
    expect(writes).not.toHaveBeenCalled();
    idle();
    expect(writes).toHaveBeenCalledTimes(1);
    s().updateActiveDocument(writerDoc("c"));
    fire(RECOVERY_DELAY_MS);
    s().requestCloseTab(s().tabs[0].id);
    await s().confirmCloseTab("discard");
    idle();
    expect(writes).toHaveBeenCalledTimes(1);
  });

  it("a snapshot due while the tab's recalculation is in flight is written once it has ended and the page is idle", async () => {
    const { s, backend, fire, idle, idles } = setup();
    const writes = vi.spyOn(backend, "saveRecovery");
    s().createNew("writer");
    const tabId = s().tabs[0].id;
    const recalc = deferred<void>();
    trackTabWork(tabId, recalc.promise);
    s().updateActiveDocument(writerDoc("sent"));
    fire(RECOVERY_DELAY_MS);
    expect(writes).not.toHaveBeenCalled();
    const answered = writerDoc("answered");
    s().updateActiveDocument(answered);
    // Due again while the first still waits: one snapshot, of the newest document, not two.
    fire(RECOVERY_DELAY_MS);
    recalc.resolve();
    await vi.waitFor(() => expect(idles).toHaveLength(1));
    // Another round trip started before the page went idle: the snapshot waits for that one too.
    const again = deferred<void>();
    trackTabWork(tabId, again.promise);
    idle();
    expect(writes).not.toHaveBeenCalled();
    again.resolve();
    await vi.waitFor(() => expect(idles).toHaveLength(1));
    idle();
    expect(writes).toHaveBeenCalledTimes(1);
    expect(writes.mock.calls[0][4]).toBe(answered);
  });

  it("restores a snapshot as a dirty tab whose own snapshot is written before the old one goes", async () => {
    const backend = new MemoryBackend(null);
    await backend.saveRecovery("old", "Plan.docx", "/d/Plan.docx", "docx", writerDoc("saved"));
    await backend.saveRecovery("other", "B.xlsx", null, "xlsx", writerDoc("b"));
    const order: string[] = [];
    const write = backend.saveRecovery.bind(backend);
    backend.saveRecovery = (id, ...rest) => (order.push(`save ${id === "old" ? "old" : "new"}`), write(id, ...rest));
    const clear = backend.clearRecovery.bind(backend);
    backend.clearRecovery = (id) => (order.push(`clear ${id}`), clear(id));
    const { s } = setup(backend);
    await s().bootstrap();
    await s().restoreRecovery("old");
    expect(order).toEqual(["save new", "clear old"]);
    const tab = s().tabs[0];
    expect(tab).toMatchObject({ title: "Plan.docx", path: "/d/Plan.docx", format: "docx", dirty: true });
    expect(s().recoveryEntries.map((e) => e.id)).toEqual(["other"]);
    expect((await backend.listRecovery()).map((e) => e.id)).toEqual(["other", tab.id]);
    await s().dismissRecovery("other");
    expect(s().recoveryEntries).toEqual([]);
  });
});

describe("closing", () => {
  it("closes a clean tab at once and makes the last remaining tab active", () => {
    const { s } = setup();
    s().createNew("writer");
    s().createNew("calc");
    s().createNew("slides");
    const [a, b] = s().tabs.map((t) => t.id);
    s().setActiveTab(a);
    s().requestCloseTab(a);
    expect(s().activeTabId).toBe(s().tabs[1].id);
    s().requestCloseTab(b);
    s().requestCloseTab(s().tabs[0].id);
    expect(s().activeTabId).toBe("home");
  });

  it("asks about a dirty tab; cancel keeps it, save with a cancelled dialog keeps it, discard closes it", async () => {
    const { s, backend } = setup();
    s().createNew("writer");
    s().updateActiveDocument(writerDoc("x"));
    const id = s().tabs[0].id;
    s().requestCloseTab(id);
    expect(s().pendingCloseTabId).toBe(id);
    await s().confirmCloseTab("cancel");
    expect(s()).toMatchObject({ pendingCloseTabId: null, tabs: [{ id, dirty: true }] });
    vi.spyOn(backend, "saveFileDialog").mockResolvedValueOnce(null);
    s().requestCloseTab(id);
    await s().confirmCloseTab("save");
    expect(s()).toMatchObject({ pendingCloseTabId: null, tabs: [{ id, dirty: true }] });
    s().requestCloseTab(id);
    await s().confirmCloseTab("discard");
    expect(s().tabs).toEqual([]);
  });

  it("closing the others asks about each one with unsaved changes in turn", async () => {
    const { s } = setup();
    for (const kind of ["writer", "calc", "slides", "writer"] as const) s().createNew(kind);
    const [keep, dirty1, clean, dirty2] = s().tabs.map((t) => t.id);
    for (const id of [dirty1, dirty2]) {
      s().setActiveTab(id);
      s().updateActiveDocument(s().tabs.find((t) => t.id === id)!.document);
    }
    s().closeOtherTabs(keep);
    expect(s().pendingCloseTabId).toBe(dirty1);
    expect(s().tabs.map((t) => t.id)).toEqual([keep, dirty1, clean, dirty2]);
    await s().confirmCloseTab("discard");
    expect(s().tabs.map((t) => t.id)).toEqual([keep, dirty2]);
    expect(s().pendingCloseTabId).toBe(dirty2);
    await s().confirmCloseTab("cancel");
    expect(s().tabs.map((t) => t.id)).toEqual([keep, dirty2]);
    expect(s()).toMatchObject({ pendingCloseTabId: null, activeTabId: keep });
  });

  it("vetoes the window's close while a tab is dirty and asks about the first one", () => {
    const { s } = setup();
    s().createNew("writer");
    expect(s().vetoWindowClose()).toBe(false);
    s().createNew("calc");
    s().createNew("slides");
    const [, second, third] = s().tabs.map((t) => t.id);
    for (const id of [third, second]) {
      s().setActiveTab(id);
      s().updateActiveDocument(s().tabs.find((t) => t.id === id)!.document);
    }
    expect(s().vetoWindowClose()).toBe(true);
    expect(s()).toMatchObject({ activeTabId: second, pendingCloseTabId: second });
  });

  it("closes the window once every unsaved tab is answered for, and not when one is cancelled or not saved", async () => {
    const cases: { answers: ("save" | "discard" | "cancel")[]; closed: boolean; left: number }[] = [
      { answers: ["discard", "discard"], closed: true, left: 1 },
      { answers: ["save", "discard"], closed: true, left: 1 },
      { answers: ["discard", "cancel"], closed: false, left: 2 },
      { answers: ["cancel"], closed: false, left: 3 },
      // The save dialog cancelled: nothing was written, so the window stays.
      { answers: ["discard", "save"], closed: false, left: 2 },
    ];
    for (const { answers, closed, left } of cases) {
      const backend = new MemoryBackend(null);
      backend.testHook().seedFile("/d/a.docx", "docx", writerDoc("A"));
      vi.spyOn(backend, "saveFileDialog").mockResolvedValue(null);
      const { s, closeWindow } = setup(backend);
      await s().openPath("/d/a.docx");
      s().createNew("calc");
      s().createNew("writer");
      const [first, clean, third] = s().tabs.map((t) => t.id);
      for (const id of [first, third]) {
        s().setActiveTab(id);
        s().updateActiveDocument(s().tabs.find((t) => t.id === id)!.document);
      }
      s().setActiveTab(clean);
      expect(s().vetoWindowClose()).toBe(true);
      const asked: string[] = [];
      for (const answer of answers) {
        asked.push(s().activeTabId === s().pendingCloseTabId ? s().pendingCloseTabId! : "not shown");
        await s().confirmCloseTab(answer);
      }
      expect(asked, answers.join()).toEqual([first, third].slice(0, answers.length));
      expect(closeWindow.mock.calls.length, answers.join()).toBe(closed ? 1 : 0);
      expect(s().tabs.map((t) => t.id), answers.join()).toHaveLength(left);
      expect(s().pendingCloseTabId).toBeNull();
    }
  });
});
