import { describe, expect, it } from "vitest";
import type { OfficeDocument, PdfSignRequest, Presentation, Slide } from "../model";
import { blankPresentation, budgetTemplate, invoiceTemplate } from "../templates";
import { blankWorkbook } from "../templates/calc_templates";
import { blankWriterDocument } from "../templates/writer_templates";
import { MemoryBackend, type MemoryTestHook } from "./memory_backend";
import { buildMinimalPdfText } from "./minimal_pdf";

function backendWithHook(): { backend: MemoryBackend; hook: MemoryTestHook } {
  const target: { __vmTest?: MemoryTestHook } = {};
  const backend = new MemoryBackend(target);
  return { backend, hook: target.__vmTest! };
}

const writerDoc = (title: string): OfficeDocument => ({ kind: "writer", payload: blankWriterDocument(title) });

/** The outline titles a minimal PDF carries, decoded from its UTF-16 hex strings. */
function outlineOf(base64: string): string[] {
  return [...atob(base64).matchAll(/\/Title <FEFF([0-9A-F]*)>/g)].map((m) =>
    String.fromCharCode(...(m[1].match(/.{4}/g) ?? []).map((h) => parseInt(h, 16))),
  );
}

function slideTitled(title: string, hidden = false): Slide {
  return { ...blankPresentation().slides[0], title, hidden };
}

describe("MemoryBackend files and dialogs", () => {
  it("installs the test hook and opens only seeded paths, as deep copies", async () => {
    const { backend, hook } = backendWithHook();
    await expect(backend.openDocument("/a/none.docx")).rejects.toThrow(
      "File not found in virtual storage: /a/none.docx",
    );
    const doc = writerDoc("Seeded");
    hook.seedFile("/a/b/seeded.docx", "docx", doc);
    expect(hook.getFile("/a/b/seeded.docx")?.document).toBe(doc);
    const opened = await backend.openDocument("/a/b/seeded.docx");
    expect(opened).toMatchObject({ path: "/a/b/seeded.docx", name: "seeded.docx", format: "docx", warnings: [] });
    expect(opened.document).toEqual(doc);
    expect(opened.document).not.toBe(doc);
    expect((await backend.loadSettings()).recentFiles).toEqual([]);
  });

  it("uses a queued dialog answer once", async () => {
    const { backend, hook } = backendWithHook();
    expect(await backend.openFileDialog()).toBeNull();
    hook.queueOpenDialog("/x/q.xlsx");
    expect(await backend.openFileDialog()).toBe("/x/q.xlsx");
    expect(await backend.openFileDialog()).toBeNull();
    hook.queueSaveDialog("/chosen.docx");
    expect(await backend.saveFileDialog("Report.docx")).toBe("/chosen.docx");
    expect(await backend.saveFileDialog("Report.docx")).toBe("/virtual/Report.docx");
  });

  it("saves: stores a copy, updates recent files once per path, logs, counts JSON length", async () => {
    const { backend, hook } = backendWithHook();
    const doc = writerDoc("Rapor");
    const first = await backend.saveDocument("/d/rapor.docx", "docx", doc);
    await backend.saveDocument("/d/other.odt", "odt", doc);
    const again = await backend.saveDocument("/d/rapor.docx", "docx", doc);
    expect(first.bytesWritten).toBe(BigInt(JSON.stringify(doc).length));
    expect(typeof again.bytesWritten).toBe("bigint");
    expect(hook.getFile("/d/rapor.docx")?.document).not.toBe(doc);
    const recent = (await backend.loadSettings()).recentFiles;
    expect(recent.map((r) => r.path)).toEqual(["/d/rapor.docx", "/d/other.odt"]);
    expect(recent[0]).toMatchObject({ name: "rapor.docx", kind: "writer", format: "docx" });
    const logs = await backend.readLogs();
    expect(logs[0]).toMatchObject({ level: "INFO", module: "io", message: `Saved rapor.docx (docx, ${JSON.stringify(doc).length} bytes)` });
    expect(logs.at(-1)).toMatchObject({ module: "memory-backend", message: "Velmora initialized in Browser / MemoryBackend mode" });
    expect(await backend.readLogs(1)).toHaveLength(1);
  });

  it("keeps at most 20 recent files", async () => {
    const { backend } = backendWithHook();
    for (let i = 0; i < 23; i++) await backend.saveDocument(`/f/${i}.docx`, "docx", writerDoc("x"));
    const recent = (await backend.loadSettings()).recentFiles;
    expect(recent).toHaveLength(20);
    expect(recent[0].path).toBe("/f/22.docx");
  });
});

describe("MemoryBackend exports", () => {
  it("numbers slides among all slides for a PDF and among visible ones for a handout", async () => {
    const { backend } = backendWithHook();
    const deck: Presentation = {
      ...blankPresentation("Deck"),
      slides: [slideTitled("Giriş"), slideTitled("Gizli", true), slideTitled("  "), slideTitled(" Son ")],
    };
    expect(outlineOf(await backend.exportPdfBytes({ kind: "slides", payload: deck }))).toEqual([
      "1. Giriş",
      "Slide 3",
      "4. Son",
    ]);
    const handout = await backend.exportSlidesHandoutPdf(deck);
    expect(outlineOf(handout)).toEqual(["1. Giriş", "Slide 2", "3. Son"]);
    expect(atob(handout)).toContain("(Deck Handout) Tj");
  });

  it("outlines a text document by its headings and a workbook by its sheet names", async () => {
    const { backend } = backendWithHook();
    const doc = blankWriterDocument("");
    doc.blocks.push({ type: "heading", level: 2, align: "left", runs: [{ type: "lineBreak" }] });
    expect(atob(await backend.exportPdfBytes({ kind: "writer", payload: doc }))).toContain("(Velmora Export) Tj");
    const wb = blankWorkbook("Kitap", "en");
    wb.sheets.push({ ...wb.sheets[0], name: " Özet " });
    expect(outlineOf(await backend.exportPdfBytes({ kind: "calc", payload: wb }))).toEqual(["Sheet1", "Özet"]);
  });

  it("hands a PDF document back unchanged", async () => {
    const { backend } = backendWithHook();
    const pdfBase64 = btoa(buildMinimalPdfText("x"));
    const doc: OfficeDocument = {
      kind: "pdf",
      payload: { metadata: blankWorkbook().metadata, pdfBase64, pageCount: 1, annotations: [], signatures: [] },
    };
    expect(await backend.exportPdfBytes(doc)).toBe(pdfBase64);
  });
});

describe("MemoryBackend recalculation", () => {
  it.each([
    ["budget", budgetTemplate("tr")],
    ["invoice (defined name)", invoiceTemplate("en")],
  ])("reproduces the cached values of the %s template", async (_name, workbook) => {
    const { backend } = backendWithHook();
    const result = await backend.recalculateWorkbook(workbook);
    const formulas = workbook.sheets[0].cells.filter((c) => c.formula !== null);
    expect(result.evaluatedCells).toBe(formulas.length);
    expect(result.circularRefs).toEqual([]);
    expect(result.elapsedMs).toBeGreaterThanOrEqual(0);
    expect(result.workbook.sheets[0].cells.map((c) => c.value)).toEqual(workbook.sheets[0].cells.map((c) => c.value));
  });

  it("reads literals, resolves forward references over its passes and leaves the input alone", async () => {
    const { backend } = backendWithHook();
    const wb = blankWorkbook("R", "tr");
    const cell = (row: number, col: number, raw: string) => ({
      row,
      col,
      raw,
      formula: "stale",
      value: { type: "empty" as const },
      style: null,
    });
    wb.sheets[0].cells = [
      cell(0, 0, "=B1*2"), // A1 depends on B1, which depends on C1: both come later
      cell(0, 1, "=TOPLA(C1;C2)"),
      cell(0, 2, " 4 "),
      cell(1, 2, "1e1"),
      cell(2, 2, "abc"),
      cell(3, 2, ""),
      cell(4, 2, "=ORAN(1)"),
    ];
    const result = await backend.recalculateWorkbook(wb);
    const out = result.workbook.sheets[0].cells;
    expect(out.map((c) => c.value)).toEqual([
      { type: "number", v: 28 },
      { type: "number", v: 14 },
      { type: "number", v: 4 },
      { type: "number", v: 10 },
      { type: "text", v: "abc" },
      { type: "empty" },
      { type: "error", code: "value" },
    ]);
    expect(out.map((c) => c.formula)).toEqual(["=B1*2", "=SUM(C1,C2)", null, null, null, null, "=ORAN(1)"]);
    expect(wb.sheets[0].cells[0].formula).toBe("stale");
  });
});

describe("MemoryBackend seals, settings, recovery and canned answers", () => {
  const request: PdfSignRequest = {
    signerName: "Ada",
    reason: "Onay",
    location: "İzmir",
    pageIndex: 2,
    xNorm: 0.1,
    yNorm: 0.1,
    widthNorm: 0.2,
    heightNorm: 0.1,
    signatureImageDataUrl: null,
    certificateLabel: null,
    p12Path: null,
    p12Password: null,
  };

  it("records seals per exact PDF text", async () => {
    const { backend } = backendWithHook();
    const out = await backend.signPdf("QUJD", request);
    expect(out.pdfBase64).toBe("QUJD");
    expect(out.signature).toMatchObject({
      signerName: "Ada",
      algorithm: "SHA-256 / Velmora Seal",
      verified: true,
      certificateSubject: "Dranvik Local Seal",
      pageIndex: 2,
    });
    expect(out.signature.sha256Hex).toMatch(/^[0-9a-f]{64}$/);
    expect(out.signature.sha256Hex.slice(0, 3)).toBe("4b2"); // (7i + 4) mod 16
    const p12 = await backend.signPdf("QUJD", { ...request, p12Path: "/k.p12", certificateLabel: "Lab" });
    expect(p12.signature).toMatchObject({ algorithm: "PKCS#12 X.509 + SHA-256", certificateSubject: "Lab" });
    expect((await backend.verifyPdf("QUJD")).map((s) => s.id)).toEqual([out.signature.id, p12.signature.id]);
    expect(await backend.verifyPdf("QUJD ")).toEqual([]);
  });

  it("keeps settings and recovery snapshots as copies, recovery in insertion order", async () => {
    const { backend } = backendWithHook();
    const settings = await backend.loadSettings();
    settings.theme = "warm-paper";
    expect((await backend.loadSettings()).theme).toBe("deep-sea-light");
    await backend.saveSettings(settings);
    settings.theme = "changed";
    expect((await backend.loadSettings()).theme).toBe("warm-paper");

    const doc = writerDoc("Kurtar");
    await backend.saveRecovery("tab-b", "B", null, "docx", doc);
    await backend.saveRecovery("tab-a", "A", "/a.odt", "odt", doc);
    expect((await backend.listRecovery()).map((e) => e.id)).toEqual(["tab-b", "tab-a"]);
    const loaded = await backend.loadRecovery("tab-a");
    expect(loaded?.entry).toMatchObject({ title: "A", originalPath: "/a.odt", kind: "writer", format: "odt" });
    expect(loaded?.document).toEqual(doc);
    await backend.clearRecovery("tab-a");
    expect(await backend.loadRecovery("tab-a")).toBeNull();
  });

  it("answers the companion, gateway and identity questions as a browser page", async () => {
    const { backend } = backendWithHook();
    expect(backend.isNative).toBe(false);
    expect((await backend.getAppInfo()).platform).toBe("web-memory");
    expect(await backend.takePendingOpens()).toEqual([]);
    expect((await backend.probeSuiteBridges("http://127.0.0.1:11439")).ornivelReachable).toBe(false);
    await expect(backend.openCompanionApp("Tabrix", "/x.xlsx")).rejects.toThrow(/Tabrix/);
    await expect(backend.rebuildPdfPages(["QQ=="], [{ source: 0, page: 1, rotation: 0 }], { title: "", author: "" })).rejects.toThrow(
      "Copying PDF pages needs the Velmora desktop app.",
    );
    const base = { prompt: "Merhaba", context: "", language: "tr", endpointOverride: null, modelOverride: null };
    const formula = await backend.aiAssist({ ...base, task: "formula" });
    expect(formula.content.split("\n")[0]).toBe("=SUM(B2:B10)*1.20");
    expect(formula.elapsedMs).toBe(12n);
    expect((await backend.aiAssist({ ...base, task: "writer" })).content).toBe("Özet / Düzenleme (tr): Merhaba");
    expect((await backend.aiAssist({ ...base, task: "slides" })).content).toContain("\n---\n");
  });
});
