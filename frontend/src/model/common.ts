// The records every payload shares. Key order follows the JSON form the back end writes, so
// objects built here serialise the same way.

export type DocumentKind = "writer" | "calc" | "slides" | "pdf";

export const DOCUMENT_KINDS: readonly DocumentKind[] = ["writer", "calc", "slides", "pdf"];

export type FileFormat =
  | "docx"
  | "odt"
  | "xlsx"
  | "ods"
  | "pptx"
  | "odp"
  | "pdf"
  | "markdown"
  | "csv"
  | "tsv"
  | "html"
  | "plainText";

export interface DocumentMetadata {
  title: string;
  author: string;
  subject: string;
  keywords: string;
  createdAt: string | null;
  modifiedAt: string | null;
  language: string | null;
}

export type PageSizeKind = "a4" | "letter" | "a5" | "custom";

export interface PageMargins {
  topPt: number;
  bottomPt: number;
  leftPt: number;
  rightPt: number;
}

export interface PageSetup {
  size: PageSizeKind;
  widthPt: number;
  heightPt: number;
  landscape: boolean;
  margins: PageMargins;
  watermark: string | null;
  columns: number;
}

export interface PassthroughPart {
  path: string;
  contentBase64: string;
}

export function defaultFormatForKind(kind: DocumentKind): FileFormat {
  switch (kind) {
    case "writer":
      return "docx";
    case "calc":
      return "xlsx";
    case "slides":
      return "pptx";
    case "pdf":
      return "pdf";
  }
}
