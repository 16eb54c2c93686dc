import { describe, expect, it } from "vitest";
import type { CellEntry, DocumentKind, FormulaLocale, OfficeDocument, Workbook, WriterBlock } from "../model";
import { buildTemplateDocument, TEMPLATE_CATALOGUE } from "./catalogue";
import { blankWorkbook, invoiceTemplate, projectTemplate } from "./calc_templates";
import { blankPresentation, pitchTemplate, trainingTemplate } from "./slides_templates";
import { shapeProblems } from "./shape";
import { blankWriterDocument, meetingTemplate, reportTemplate } from "./writer_templates";

const ISO_MS = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z$/;
const KINDS: DocumentKind[] = ["writer", "calc", "slides", "pdf"];

function everyDocument(): [string, OfficeDocument][] {
  const out: [string, OfficeDocument][] = [];
  for (const language of ["tr", "en"]) {
    for (const formulaLocale of ["tr", "en"] as FormulaLocale[]) {
      const ctx = { language, formulaLocale };
      for (const kind of KINDS) out.push([`${kind}/blank ${language}/${formulaLocale}`, buildTemplateDocument(kind, "blank", ctx)]);
      for (const t of TEMPLATE_CATALOGUE) out.push([`${t.kind}/${t.id} ${language}/${formulaLocale}`, buildTemplateDocument(t.kind, t.id, ctx)]);
    }
  }
  return out;
}

const cellAt = (wb: Workbook, ref: string): CellEntry | undefined => {
  const row = Number(ref.slice(1)) - 1;
  const col = ref.charCodeAt(0) - 65;
  return wb.sheets[0].cells.find((c) => c.row === row && c.col === col);
};

describe("every template and blank document", () => {
  it.each(everyDocument())("%s has the model's keys in order, finite numbers and time stamps", (_name, doc) => {
    expect(shapeProblems(doc)).toEqual([]);
    const meta = doc.payload.metadata;
    expect(meta.createdAt).toMatch(ISO_MS);
    expect(meta.modifiedAt).toMatch(ISO_MS);
  });

  it("builds fresh values on every call", () => {
    const ctx = { language: "tr", formulaLocale: "tr" as const };
    for (const t of TEMPLATE_CATALOGUE) {
      const a = buildTemplateDocument(t.kind, t.id, ctx);
      const b = buildTemplateDocument(t.kind, t.id, ctx);
      const before = JSON.stringify(b);
      (a.payload.metadata as { title: string }).title = "changed";
      if (a.kind === "calc") a.payload.sheets[0].cells.forEach((c) => c.style && (c.style.bold = !c.style.bold));
      if (a.kind === "slides") a.payload.slides.forEach((s) => s.elements.forEach((e) => (e.style.fontSizePt = 1)));
      if (a.kind === "writer") a.payload.pageSetup.margins.topPt = 1;
      expect(JSON.stringify(b), `${t.kind}/${t.id}`).toBe(before);
    }
  });
});

describe("catalogue", () => {
  it.each([
    ["writer", "report", "2026 Q4 Yönetici Raporu"],
    ["writer", "cv", "Modern Özgeçmiş (CV)"],
    ["writer", "contract", "Hizmet & Gizlilik Sözleşmesi (NDA)"],
    ["writer", "meeting", "Toplantı Tutanağı & Kararlar"],
    ["writer", "pitch", "Untitled Document"],
    ["calc", "budget", "Aylık Bütçe & KDV"],
    ["calc", "kpi", "Satış & KPI Performans Paneli"],
    ["calc", "invoice", "Ticari Teklif & Fatura"],
    ["calc", "project", "Proje Takip & Bütçe Planı"],
    ["calc", "__proto__", "Untitled Workbook"],
    ["slides", "pitch", "Velmora 1.0"],
    ["slides", "training", "Eğitim & Workshop Sunumu"],
    ["slides", "report", "Untitled Presentation"],
    ["pdf", "budget", "Sample Contract.pdf"],
  ] as const)("%s/%s in English is titled %s", (kind, id, title) => {
    const doc = buildTemplateDocument(kind, id, { language: "en", formulaLocale: "en" });
    expect(doc.kind).toBe(kind);
    expect(doc.payload.metadata.title).toBe(title);
  });

  it("makes the sample contract a one-page PDF with nothing on it", () => {
    const doc = buildTemplateDocument("pdf", "x", { language: "tr", formulaLocale: "tr" });
    if (doc.kind !== "pdf") throw new Error("kind");
    expect(doc.payload).toMatchObject({ pageCount: 1, annotations: [], signatures: [] });
    expect(doc.payload.metadata).toMatchObject({ title: "Örnek Sözleşme.pdf", author: "Dranvik", language: "tr" });
    expect(atob(doc.payload.pdfBase64)).toMatch(/^%PDF-1\.4\n[\s\S]*%%EOF\n$/);
  });
});

describe("text templates", () => {
  it("blank document with an English title: Turkish language, heading, one empty paragraph", () => {
    const doc = blankWriterDocument("Untitled Document");
    expect(doc.metadata.language).toBe("tr");
    expect(doc.blocks).toHaveLength(2);
    expect(doc.blocks[0]).toMatchObject({ type: "heading", level: 1, runs: [{ text: "Untitled Document", marks: { bold: true } }] });
    expect(doc.blocks[1]).toMatchObject({ type: "paragraph", align: "left", runs: [{ text: "", marks: { bold: false } }] });
    expect(doc.footer.showPageNumber).toBe(true);
    expect(doc.header.showPageNumber).toBe(false);
  });

  it("report keeps the blank footer and margins; its table cells have no alignment", () => {
    const doc = reportTemplate();
    expect(doc.footer.showPageNumber).toBe(true);
    expect(doc.pageSetup.margins).toEqual({ topPt: 72, bottomPt: 72, leftPt: 72, rightPt: 72 });
    expect(doc.header.center).toBe("Dranvik — Gizli İç Rapor");
    expect(doc.metadata).toMatchObject({ subject: "", keywords: "" });
    const table = doc.blocks.find((b) => b.type === "table");
    if (table?.type !== "table") throw new Error("no table");
    expect(table.rows.flatMap((r) => r.cells.map((c) => c.align))).toEqual(Array(12).fill(null));
    expect(table.rows[0].cells.every((c) => c.background === "#E9F2F9")).toBe(true);
    expect(table.rows[1].cells.every((c) => c.background === null)).toBe(true);
  });

  it("meeting minutes show one date text twice and plain agenda paragraphs", () => {
    const doc = meetingTemplate(new Date(Date.UTC(2026, 2, 5, 12)));
    expect(doc.header.right).toBe("05.03.2026");
    const second = doc.blocks[1] as Extract<WriterBlock, { type: "paragraph" }>;
    expect(second.runs[1]).toMatchObject({ text: "05.03.2026  ·  " });
    const agenda = doc.blocks.slice(4, 7);
    expect(agenda.every((b) => b.type === "paragraph" && b.runs[0].type === "text" && b.runs[0].text.startsWith("☐"))).toBe(true);
    expect(doc.metadata.createdAt).toBe(doc.metadata.modifiedAt);
  });
});

describe("spreadsheet templates", () => {
  it.each([
    ["tr", "Sayfa1"],
    ["en", "Sheet1"],
  ] as const)("blank workbook for %s", (locale, name) => {
    const wb = blankWorkbook("T", locale);
    expect(wb.sheets[0].name).toBe(name);
    expect(wb.formulaLocale).toBe(locale);
    expect(wb.metadata.language).toBe(locale);
  });

  it.each([
    ["tr", "=EĞERHATA(D3/C3;0)", "=TOPLA(C2:C5)", "=ORTALAMA(E2:E5)"],
    ["en", "=IFERROR(D3/C3,0)", "=SUM(C2:C5)", "=AVERAGE(E2:E5)"],
  ] as const)("project formulas follow the locale %s", (locale, e3, c6, e6) => {
    const wb = projectTemplate(locale);
    expect(cellAt(wb, "E3")).toMatchObject({ raw: e3, formula: e3, value: { type: "number", v: 0.85 } });
    expect(cellAt(wb, "C6")?.raw).toBe(c6);
    expect(cellAt(wb, "E6")).toMatchObject({ raw: e6, value: { v: 0.65 } });
    expect(cellAt(wb, "B6")).toBeUndefined();
    expect(wb.sheets[0].tabColor).toBe("#0d8a78");
  });

  it("invoice: Turkish metadata for either locale, a defined VAT rate and empty cells left out", () => {
    const wb = invoiceTemplate("en");
    expect(wb.metadata.language).toBe("tr");
    expect(wb.formulaLocale).toBe("en");
    expect(wb.definedNames).toEqual({ KDV_ORANI: "0.20" });
    expect(cellAt(wb, "D7")?.raw).toBe("=D6*KDV_ORANI");
    expect(cellAt(wb, "A6")).toBeUndefined();
    expect(cellAt(wb, "B2")).toMatchObject({ raw: "10", formula: null, value: { type: "number", v: 10 }, style: null });
    expect(wb.sheets[0].dataValidations[0].range).toEqual({ startRow: 1, startCol: 4, endRow: 4, endCol: 4 });
  });

  it("only the project sheet carries a tab colour", () => {
    for (const t of TEMPLATE_CATALOGUE.filter((e) => e.kind === "calc" && e.id !== "project")) {
      const doc = buildTemplateDocument("calc", t.id, { language: "tr", formulaLocale: "tr" });
      if (doc.kind === "calc") expect("tabColor" in doc.payload.sheets[0], t.id).toBe(false);
    }
  });
});

describe("presentation templates", () => {
  it("blank deck for the English interface", () => {
    const deck = blankPresentation("Untitled Presentation");
    expect(deck.metadata).toMatchObject({ title: "Untitled Presentation", language: "tr" });
    expect(deck.slides[0].elements.map((e) => e.text)).toEqual(["Untitled Presentation", "Velmora · Dranvik"]);
    expect(deck.slides[0].elements.map((e) => e.style.cornerRadiusPt)).toEqual([8, 6]);
  });

  it("pitch deck starts with the blank deck's slide and note", () => {
    const deck = pitchTemplate();
    expect(deck.slides.map((s) => s.id)).toEqual(["slide-1", "slide-2", "slide-3"]);
    expect(deck.slides[0].notes).toBe(blankPresentation().slides[0].notes);
    expect(deck.slides[0].elements[0].text).toBe("Velmora 1.0");
    expect(deck.slides[1].elements.filter((e) => e.kind === "shape").map((e) => e.style.cornerRadiusPt)).toEqual([12, 12, 12]);
    expect(deck.showSlideNumbers).toBe(false);
    expect(deck.footerText).toBeNull();
  });

  it("training deck numbers its slides, has a footer and keeps the base corner radius", () => {
    const deck = trainingTemplate();
    expect(deck.showSlideNumbers).toBe(true);
    expect(deck.footerText).toBe("Dranvik Akademi");
    const cards = deck.slides[1].elements.filter((e) => e.shape === "roundedRect");
    expect(cards.map((e) => e.style.cornerRadiusPt)).toEqual([10, 10, 10]);
    expect(cards[0].text).toBe("01 · Temeller\n\n• Ana kavramlar\n• İş akışı kurulumu\n• Kısayol rehberi");
    expect(deck.slides.flatMap((s) => s.elements).every((e) => e.zIndex === 2)).toBe(true);
  });
});
