/// <reference types="node" />
// Writes the text documents the PDF view makes (PDF → Writer, the review summary, the audit
// certificate) as envelope JSON into the folder named by VELMORA_PDF_TEXT_DUMP, for the back end's
// contract test:
//   VELMORA_PDF_TEXT_DUMP=/tmp/pdf-texts npx vitest run src/pdf/ops/dump_text_documents.test.ts
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { it } from "vitest";
import type { PdfAnnotation, PdfDocumentState, WriterDocument } from "../../model";
import { auditCertificate, reviewSummary } from "./review_reports";
import { convertToWriter } from "./text_reports";

const folder = process.env.VELMORA_PDF_TEXT_DUMP;
const now = new Date("2026-03-01T10:00:00Z");

const ann = (over: Partial<PdfAnnotation>): PdfAnnotation => ({
  id: "a",
  pageIndex: 0,
  kind: "highlight",
  xNorm: 0.1,
  yNorm: 0.1,
  widthNorm: 0.2,
  heightNorm: 0.05,
  color: "#fef08a",
  text: null,
  imageDataUrl: null,
  points: null,
  author: "Ada",
  createdAt: "2026-03-01T10:00:00Z",
  ...over,
});

const seal = (verified: boolean, certificateSubject: string | null) => ({
  id: `s-${verified}`,
  signerName: "Deniz <b>Aksoy</b>",
  reason: "Onay",
  location: "Ankara",
  signedAt: "2026-03-01T10:00:00.123Z",
  sha256Hex: "0123456789abcdef".repeat(4),
  algorithm: certificateSubject === null ? "SHA-256 / Velmora Seal" : "PKCS#12 X.509 + SHA-256",
  verified,
  certificateSubject,
  pageIndex: 0,
});

const state = (over: Partial<PdfDocumentState>): PdfDocumentState => ({
  metadata: { title: "Rapor.pdf", author: "", subject: "", keywords: "", createdAt: null, modifiedAt: null, language: null },
  pdfBase64: "JVBERi0xLjcK",
  pageCount: 3,
  annotations: [],
  signatures: [],
  ...over,
});

const busy = state({
  annotations: [
    ann({ kind: "stamp", text: "STAMP:ONAY", pageIndex: 1 }),
    ann({ kind: "signature", text: "Deniz\nOnay", imageDataUrl: "data:image/png;base64,iVBORw0KGgo=" }),
    ann({ kind: "ink", points: [[0.1, 0.1], [0.2, 0.3]] }),
    ann({ kind: "stickyNote", text: "**not** <i>markup</i>", pageIndex: 2 }),
  ],
  signatures: [seal(true, null), seal(false, "CN = Deniz")],
});

const DOCUMENTS: Record<string, WriterDocument> = {
  "writer-tr": convertToWriter("Rapor.pdf", ["Bir. İki.\n\nÜç", "   ", "Son."], true, now),
  "writer-en-empty": convertToWriter("", [], false, now),
  "summary-empty": reviewSummary(state({}), now),
  "summary-busy": reviewSummary(busy, now),
  "certificate-empty": auditCertificate(state({}), now),
  "certificate-busy": auditCertificate(busy, now),
};

it.skipIf(!folder)("writes the PDF view's text documents as JSON", () => {
  const dir = folder as string;
  mkdirSync(dir, { recursive: true });
  for (const [name, payload] of Object.entries(DOCUMENTS)) writeFileSync(join(dir, `${name}.json`), JSON.stringify({ kind: "writer", payload }));
});
