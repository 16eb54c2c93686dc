import { describe, expect, it } from "vitest";
import type { PdfAnnotation, PdfDocumentState, WriterBlock } from "../../model";
import { auditCertificate, certificateFileName, reviewSummary } from "./review_reports";

const texts = (blocks: WriterBlock[]): string[] =>
  blocks.flatMap((b): string[] => {
    if (b.type === "heading" || b.type === "paragraph") return [b.runs.map((r) => ("text" in r ? r.text : "")).join("")];
    if (b.type === "blockquote") return texts(b.blocks);
    if (b.type === "table") return b.rows.map((r) => r.cells.map((c) => texts(c.blocks).join("")).join(" | "));
    return [b.type];
  });

const ann = (over: Partial<PdfAnnotation>): PdfAnnotation => ({
  id: "a",
  pageIndex: 0,
  kind: "highlight",
  xNorm: 0,
  yNorm: 0,
  widthNorm: 0.1,
  heightNorm: 0.1,
  color: "#000",
  text: null,
  imageDataUrl: null,
  points: null,
  author: "Ada",
  createdAt: "2026-03-01T10:00:00Z",
  ...over,
});

function pdf(over: Partial<PdfDocumentState> = {}): PdfDocumentState {
  return {
    metadata: { title: "Rapor.pdf", author: "", subject: "", keywords: "", createdAt: null, modifiedAt: null, language: null },
    pdfBase64: "",
    pageCount: 3,
    annotations: [],
    signatures: [],
    ...over,
  };
}

const seal = {
  id: "s1",
  signerName: "Deniz",
  reason: "Onay",
  location: "Ankara",
  signedAt: "2026-03-01T10:00:00.123Z",
  sha256Hex: "0123456789abcdef0123456789abcdef",
  algorithm: "SHA-256 / Velmora Seal",
  verified: false,
  certificateSubject: null,
  pageIndex: 0,
};

describe("review summary", () => {
  it("without seals: no table, a zero count, stamps marked", () => {
    const doc = reviewSummary(pdf({ annotations: [ann({ kind: "stamp", text: "STAMP:ONAY", pageIndex: 1 }), ann({ kind: "signature", text: "x" })] }), new Date(2026, 2, 1));
    const lines = texts(doc.blocks);
    expect(lines[0]).toBe("Rapor.pdf — İnceleme Özeti");
    expect(lines[1]).toMatch(/^Sayfa Sayısı: 3 · Anotasyonlar: 2 · Dijital İmzalar: 0 · Tarih: 01\.03\.2026$/);
    expect(lines.slice(2)).toEqual(["Sayfa İnceleme Notları & Damgalar", "Sayfa 2 · STAMP (Ada)", "[DAMGA] ONAY"]);
    expect(doc.metadata).toMatchObject({ author: "Velmora", subject: "PDF Review Summary", language: "tr" });
  });

  it("with a seal: the table shows its state", () => {
    const lines = texts(reviewSummary(pdf({ signatures: [seal] }), new Date()).blocks);
    expect(lines).toContain("İmzalayan | Neden | Durum | SHA-256");
    expect(lines).toContain("Deniz | Onay | Geçersiz | 0123456789abcdef…");
    expect(lines.at(-1)).toBe("Bu belgede henüz not veya damga bulunmuyor.");
  });
});

describe("audit certificate", () => {
  it("of an unsealed document lists seal marks only among the annotations", () => {
    const doc = auditCertificate(pdf({ annotations: [ann({ kind: "signature", text: "Deniz\n  Onay", imageDataUrl: "data:image/png;base64,AA" }), ann({ kind: "ink", points: [[0, 0], [1, 1]] }), ann({})] }), new Date("2026-03-01T10:00:00Z"));
    const lines = texts(doc.blocks);
    expect(lines.slice(0, 6)).toEqual([
      "Velmora — PDF Audit & Signature Certificate",
      "Document: Rapor.pdf  |  Pages: 3  |  Generated: 2026-03-01T10:00:00.000Z",
      "horizontalRule",
      "SHA-256 Seals (0)",
      "No digital signatures are currently embedded in this PDF.",
      "Review Annotations & Stamps (3)",
    ]);
    expect(lines.slice(6)).toEqual(["Kind | Page | Author | Content", "SIGNATURE | P1 | Ada | Deniz Onay", "INK | P1 | Ada | Ink stroke (2 pts)", "HIGHLIGHT | P1 | Ada | Visual highlight"]);
    expect(doc.header.right).toBe("2026-03-01");
    expect(lines.join("\n")).not.toMatch(/ryptographic/);
  });

  it("of a sealed document has the seal table and the drawn signature", () => {
    const doc = auditCertificate(pdf({ signatures: [{ ...seal, verified: true }], annotations: [ann({ kind: "signature", imageDataUrl: "data:image/png;base64,AA" })] }), new Date());
    const lines = texts(doc.blocks);
    expect(lines).toContain("Deniz (2026-03-01T10:00:00) | VERIFIED | Onay · Ankara | SHA-256 / Velmora Seal · 0123456789abcdef01234567…");
    expect(doc.blocks.some((b) => b.type === "image" && b.alt === "Handwritten signature (Ada)" && b.widthPt === 180)).toBe(true);
    expect(certificateFileName("Rapor.pdf")).toBe("Rapor-audit-certificate.pdf");
    expect(certificateFileName("")).toBe("document-audit-certificate.pdf");
  });
});
