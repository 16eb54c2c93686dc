// The review summary (a text document tab) and the audit certificate (a text document exported as
// PDF) of the seals and annotations.
import { plainMarks, type PdfDocumentState, type TableCellData, type TableRowData, type TextMarks, type WriterBlock, type WriterDocument } from "../../model";
import { annotationClass } from "./annotations";

const run = (text: string, marks: Partial<TextMarks> = {}) => ({ type: "text" as const, text, marks: plainMarks(marks) });
const para = (text: string, marks: Partial<TextMarks> = {}): WriterBlock => ({ type: "paragraph", align: "left", runs: [run(text, marks)] });
const heading = (level: number, text: string): WriterBlock => ({ type: "heading", level, align: "left", runs: [run(text, { bold: true })] });

function cell(text: string, opts: { bold?: boolean; background?: string | null; align?: "left" | null } = {}): TableCellData {
  return { blocks: [para(text, { bold: opts.bold ?? false })], colspan: 1, rowspan: 1, background: opts.background ?? null, align: opts.align ?? null };
}

function writerDocument(
  metadata: WriterDocument["metadata"],
  page: { w: number; h: number; margin: number },
  header: WriterDocument["header"],
  footer: WriterDocument["footer"],
  blocks: WriterBlock[],
): WriterDocument {
  return {
    metadata,
    pageSetup: {
      size: "a4",
      widthPt: page.w,
      heightPt: page.h,
      landscape: false,
      margins: { topPt: page.margin, rightPt: page.margin, bottomPt: page.margin, leftPt: page.margin },
      watermark: null,
      columns: 1,
    },
    header,
    footer,
    blocks,
    comments: [],
    passthrough: [],
  };
}

const isSeal = (kind: string) => kind === "signature";

export function reviewSummary(pdf: PdfDocumentState, now: Date): WriterDocument {
  const title = `${pdf.metadata.title || "PDF"} — İnceleme Özeti`;
  const date = now.toLocaleDateString("tr-TR");
  const blocks: WriterBlock[] = [
    heading(1, title),
    para(`Sayfa Sayısı: ${pdf.pageCount} · Anotasyonlar: ${pdf.annotations.length} · Dijital İmzalar: ${pdf.signatures.length} · Tarih: ${date}`),
  ];
  if (pdf.signatures.length > 0) {
    blocks.push(heading(2, "Dijital İmzalar & Mühürler"));
    const rows: TableRowData[] = [
      { isHeader: true, cells: ["İmzalayan", "Neden", "Durum", "SHA-256"].map((h) => cell(h, { bold: true, background: "#E9F2F9" })) },
      ...pdf.signatures.map((s) => ({
        isHeader: false,
        cells: [
          cell(s.signerName),
          cell(s.reason || "-"),
          cell(s.verified ? "Doğrulanmış" : "Geçersiz", { bold: true, background: s.verified ? "#DCFCE7" : "#FFE4E6" }),
          cell(`${s.sha256Hex.slice(0, 16)}…`),
        ],
      })),
    ];
    blocks.push({ type: "table", rows });
  }
  blocks.push(heading(2, "Sayfa İnceleme Notları & Damgalar"));
  const notes = pdf.annotations.filter((a) => !isSeal(a.kind));
  if (notes.length === 0) blocks.push(para("Bu belgede henüz not veya damga bulunmuyor."));
  for (const a of notes) {
    const text = annotationClass(a) === "textStamp" ? `[DAMGA] ${(a.text ?? "").slice("STAMP:".length)}` : a.text || a.kind;
    blocks.push({ type: "blockquote", blocks: [para(`Sayfa ${a.pageIndex + 1} · ${a.kind.toUpperCase()} (${a.author})`, { bold: true }), para(text)] });
  }
  const at = now.toISOString();
  return writerDocument(
    { title, author: pdf.metadata.author || "Velmora", subject: "PDF Review Summary", keywords: "pdf, review, audit", createdAt: at, modifiedAt: at, language: "tr" },
    { w: 595, h: 842, margin: 64 },
    { left: "Velmora PDF", center: pdf.metadata.title, right: "", showPageNumber: false },
    { left: "", center: "Velmora", right: "", showPageNumber: true },
    blocks,
  );
}

export function auditCertificate(pdf: PdfDocumentState, now: Date): WriterDocument {
  const name = pdf.metadata.title || "PDF Document";
  const at = now.toISOString();
  const left = (text: string, bold = false) => cell(text, { bold, align: "left" });
  const blocks: WriterBlock[] = [
    heading(1, "Velmora — PDF Audit & Signature Certificate"),
    para(`Document: ${name}  |  Pages: ${pdf.pageCount}  |  Generated: ${at}`),
    { type: "horizontalRule" },
    // A seal proves the bytes unchanged, not who made it: the heading says what it is.
    heading(2, `SHA-256 Seals (${pdf.signatures.length})`),
  ];
  if (pdf.signatures.length === 0) blocks.push(para("No digital signatures are currently embedded in this PDF."));
  else {
    blocks.push({
      type: "table",
      rows: [
        { isHeader: true, cells: ["Signer", "Status", "Reason & Location", "SHA-256 Digest"].map((h) => left(h, true)) },
        ...pdf.signatures.map((s) => ({
          isHeader: false,
          cells: [
            left(`${s.signerName} (${s.signedAt.slice(0, 19)})`),
            left(s.verified ? "VERIFIED" : "TAMPERED", true),
            left(`${s.reason} · ${s.location}`),
            left(`${s.algorithm} · ${s.sha256Hex.slice(0, 24)}…`),
          ],
        })),
      ],
    });
    for (const a of pdf.annotations) {
      if (isSeal(a.kind) && a.imageDataUrl)
        blocks.push({ type: "image", dataUrl: a.imageDataUrl, alt: `Handwritten signature (${a.author})`, widthPt: 180, heightPt: 64, align: "left" });
    }
  }
  blocks.push(heading(2, `Review Annotations & Stamps (${pdf.annotations.length})`));
  if (pdf.annotations.length === 0) blocks.push(para("No review annotations recorded."));
  else {
    const content = (a: PdfDocumentState["annotations"][number]) => {
      if (a.text) return a.text.replace(/\s+/g, " ").slice(0, 64);
      if (a.points) return `Ink stroke (${a.points.length} pts)`;
      return "Visual highlight";
    };
    blocks.push({
      type: "table",
      rows: [
        { isHeader: true, cells: ["Kind", "Page", "Author", "Content"].map((h) => left(h, true)) },
        ...pdf.annotations.map((a) => ({ isHeader: false, cells: [left(a.kind.toUpperCase()), left(`P${a.pageIndex + 1}`), left(a.author), left(content(a))] })),
      ],
    });
  }
  return writerDocument(
    { title: `${name} — Audit Certificate`, author: "Velmora", subject: "PDF Digital Signature Audit Certificate", keywords: "audit, signature, pdf, velmora", createdAt: at, modifiedAt: at, language: "en" },
    { w: 595.28, h: 841.89, margin: 56 },
    { left: "Velmora Audit Certificate", center: "", right: at.slice(0, 10), showPageNumber: false },
    { left: "Verified Offline · Zero Cloud Telemetry", center: "", right: "", showPageNumber: true },
    blocks,
  );
}

/** "{title without its last extension, or document}-audit-certificate.pdf". */
export function certificateFileName(title: string): string {
  const base = title.replace(/\.[^./\\]*$/, "").trim();
  return `${base !== "" ? base : "document"}-audit-certificate.pdf`;
}
