import type { PdfDocumentState } from "../model";
import { buildMinimalPdf } from "../backend/minimal_pdf";
import { metadataAt } from "./shared";

/** The signable sample contract: a one-page PDF with no annotations or seals. */
export function samplePdfDocument(title: string): PdfDocumentState {
  return {
    metadata: metadataAt({
      title,
      author: "Dranvik",
      subject: "Hizmet Sözleşmesi",
      keywords: "pdf, imza",
      language: "tr",
    }),
    pdfBase64: buildMinimalPdf(title),
    pageCount: 1,
    annotations: [],
    signatures: [],
  };
}
