/// <reference types="node" />
// Writes every template and blank document as envelope JSON into the folder named by
// VELMORA_TEMPLATE_DUMP, for the back end's contract test:
//   VELMORA_TEMPLATE_DUMP=/tmp/templates npx vitest run src/templates/dump_templates.test.ts
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { expect, it } from "vitest";
import type { DocumentKind, FormulaLocale } from "../model";
import { buildTemplateDocument, TEMPLATE_CATALOGUE } from "./catalogue";

const folder = process.env.VELMORA_TEMPLATE_DUMP;

it.skipIf(!folder)("writes every template document as JSON", () => {
  const dir = folder as string;
  mkdirSync(dir, { recursive: true });
  const entries: { kind: DocumentKind; template: string; language: string; formulaLocale: FormulaLocale; file: string }[] = [];
  const ids: [DocumentKind, string][] = [
    ...TEMPLATE_CATALOGUE.map((t): [DocumentKind, string] => [t.kind, t.id]),
    ["writer", "blank"],
    ["calc", "blank"],
    ["slides", "blank"],
  ];
  for (const [kind, template] of ids) {
    for (const language of ["tr", "en"]) {
      for (const formulaLocale of ["tr", "en"] as FormulaLocale[]) {
        const file = `${kind}-${template}-${language}-${formulaLocale}.json`;
        const document = buildTemplateDocument(kind, template, { language, formulaLocale });
        writeFileSync(join(dir, file), JSON.stringify(document));
        entries.push({ kind, template, language, formulaLocale, file });
      }
    }
  }
  writeFileSync(join(dir, "catalogue.json"), JSON.stringify(entries, null, 2));
  expect(entries.length).toBeGreaterThan(0);
});

it.skipIf(!folder)("writes the text document made from a PDF's page texts as JSON", async () => {
  const { convertToWriter } = await import("../pdf/ops/text_reports");
  const dir = folder as string;
  mkdirSync(dir, { recursive: true });
  const texts = ["Birinci sayfa. İkinci cümle.\n\nYeni paragraf", "", "Last page!  Another"];
  for (const turkish of [true, false]) {
    const payload = convertToWriter("Rapor.pdf", texts, turkish, new Date("2026-03-01T10:00:00Z"));
    writeFileSync(join(dir, `writer-from-pdf-${turkish ? "tr" : "en"}.json`), JSON.stringify({ kind: "writer", payload }));
  }
  const { auditCertificate, reviewSummary } = await import("../pdf/ops/review_reports");
  const box = { xNorm: 0.1, yNorm: 0.1, widthNorm: 0.2, heightNorm: 0.1, color: "#0d8a78", author: "Ada", createdAt: "2026-03-01T10:00:00Z" };
  const pdf = {
    metadata: { title: "Rapor.pdf", author: "", subject: "", keywords: "", createdAt: null, modifiedAt: null, language: null },
    pdfBase64: "",
    pageCount: 2,
    annotations: [
      { ...box, id: "s", pageIndex: 0, kind: "signature" as const, text: "Ada\nOnay", imageDataUrl: "data:image/png;base64,iVBORw0KGgo=", points: null },
      { ...box, id: "i", pageIndex: 1, kind: "ink" as const, text: null, imageDataUrl: null, points: [[0.1, 0.2], [0.3, 0.4]] as [number, number][] },
      { ...box, id: "t", pageIndex: 1, kind: "stamp" as const, text: "STAMP:ONAY", imageDataUrl: null, points: null },
    ],
    signatures: [
      { id: "r", signerName: "Ada", reason: "Onay", location: "Ankara", signedAt: "2026-03-01T10:00:00Z", sha256Hex: "ab".repeat(32), algorithm: "SHA-256 / Velmora Seal", verified: true, certificateSubject: null, pageIndex: 0 },
    ],
  };
  const when = new Date("2026-03-01T10:00:00Z");
  writeFileSync(join(dir, "writer-pdf-review-summary.json"), JSON.stringify({ kind: "writer", payload: reviewSummary(pdf, when) }));
  writeFileSync(join(dir, "writer-pdf-audit-certificate.json"), JSON.stringify({ kind: "writer", payload: auditCertificate(pdf, when) }));
});
