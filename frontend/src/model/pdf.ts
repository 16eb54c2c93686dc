// PDF payload: the file as base64 with the viewer's annotations and seal records.
import type { DocumentMetadata } from "./common";

export type PdfAnnotationKind = "highlight" | "ink" | "stickyNote" | "stamp" | "signature";

export interface PdfAnnotation {
  id: string;
  pageIndex: number;
  kind: PdfAnnotationKind;
  xNorm: number;
  yNorm: number;
  widthNorm: number;
  heightNorm: number;
  color: string;
  text: string | null;
  imageDataUrl: string | null;
  points: [number, number][] | null;
  author: string;
  createdAt: string;
}

/** A redaction box: a highlight whose text is exactly "REDACT", burnt into the page before saving. */
export function isRedaction(a: Pick<PdfAnnotation, "kind" | "text">): boolean {
  return a.kind === "highlight" && a.text === "REDACT";
}

export interface PdfSignatureInfo {
  id: string;
  signerName: string;
  reason: string;
  location: string;
  signedAt: string;
  sha256Hex: string;
  algorithm: string;
  verified: boolean;
  certificateSubject: string | null;
  pageIndex: number;
  /** Why the check says what it says, where the badge alone would mislead. */
  note?: PdfSealNote | null;
  /** For a holding signature another program made: whether a system-trusted authority issued its certificate. */
  signerTrusted?: boolean | null;
}

/**
 * "coversEarlierRevision": a certificate signature that holds for the file as it was signed, with
 * updates after it; "certificateSignatureMissing": a seal line that claims a certificate signature
 * the file does not hold.
 */
export type PdfSealNote = "coversEarlierRevision" | "certificateSignatureMissing";

export interface PdfSignRequest {
  signerName: string;
  reason: string;
  location: string;
  pageIndex: number;
  xNorm: number;
  yNorm: number;
  widthNorm: number;
  heightNorm: number;
  signatureImageDataUrl: string | null;
  certificateLabel: string | null;
  p12Path: string | null;
  p12Password: string | null;
}

export interface PdfDocumentState {
  metadata: DocumentMetadata;
  pdfBase64: string;
  pageCount: number;
  annotations: PdfAnnotation[];
  signatures: PdfSignatureInfo[];
}
