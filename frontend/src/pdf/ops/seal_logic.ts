// What the signing dialog sends and what the view keeps of a seal.
import type { PdfAnnotation, PdfSignatureInfo, PdfSignRequest } from "../../model";

export const SEAL_BOX = { xNorm: 0.56, yNorm: 0.78, widthNorm: 0.36, heightNorm: 0.14 } as const;
export const LOCAL_SEAL_LABEL = "Velmora SHA-256 Local Seal";

export interface SignFields {
  signerName: string;
  reason: string;
  location: string;
  p12Path: string;
  p12Password: string;
}

/** The request of the dialog's fields; `defaultReason` stands in for a blank reason. */
export function signRequest(f: SignFields, pageIndex: number, drawing: string | null, defaultReason: string): PdfSignRequest {
  const path = f.p12Path.trim();
  return {
    signerName: f.signerName.trim(),
    reason: f.reason.trim() || defaultReason,
    location: f.location.trim(),
    pageIndex,
    ...SEAL_BOX,
    signatureImageDataUrl: drawing,
    certificateLabel: path === "" ? LOCAL_SEAL_LABEL : null,
    p12Path: path === "" ? null : path,
    // The password goes exactly as typed: spaces may belong to it.
    p12Password: f.p12Password === "" ? null : f.p12Password,
  };
}

/** The visible mark of a seal on its page. */
export function sealAnnotation(record: PdfSignatureInfo, request: PdfSignRequest): PdfAnnotation {
  return {
    id: `sig-${record.id}`,
    pageIndex: request.pageIndex,
    kind: "signature",
    xNorm: request.xNorm,
    yNorm: request.yNorm,
    widthNorm: request.widthNorm,
    heightNorm: request.heightNorm,
    color: "#0d8a78",
    text: `${record.signerName}\n${record.reason}\nSHA-256: ${record.sha256Hex.slice(0, 16)}…`,
    imageDataUrl: request.signatureImageDataUrl,
    points: null,
    author: record.signerName,
    createdAt: record.signedAt,
  };
}

/** The algorithm of a seal made without a certificate: a digest, which signs nothing. */
export const PLAIN_SEAL_ALGORITHM = "SHA-256 / Velmora Seal";

/** The algorithm of a seal whose certificate signed the file. */
export const CERTIFICATE_SEAL_ALGORITHM = "PKCS#12 X.509 + SHA-256";

/** The kinds of signature other programs write whose certificate signature the back end checks. */
export const OTHER_SIGNATURE_ALGORITHMS: readonly string[] = ["adbe.pkcs7.detached", "ETSI.CAdES.detached", "adbe.pkcs7.sha1"];

/** What a seal card says of its kind: a subject is shown only for a checked certificate signature. */
export type SealKind =
  | { key: "pdf.sealKindSeal" }
  | { key: "pdf.sealKindSigned"; subject: string }
  | { key: "pdf.sealKindClaimOnly" }
  | { key: "pdf.sealKindUnchecked" };

export function sealKind(record: Pick<PdfSignatureInfo, "algorithm" | "verified" | "certificateSubject" | "note">): SealKind {
  if (record.algorithm === PLAIN_SEAL_ALGORITHM) return { key: "pdf.sealKindSeal" };
  if (record.note === "certificateSignatureMissing") return { key: "pdf.sealKindClaimOnly" };
  const certificate = record.algorithm === CERTIFICATE_SEAL_ALGORITHM || OTHER_SIGNATURE_ALGORITHMS.includes(record.algorithm);
  if (!record.verified || !certificate) return { key: "pdf.sealKindUnchecked" };
  return { key: "pdf.sealKindSigned", subject: record.certificateSubject ?? record.algorithm };
}

/** The status-bar badge: verified only when every record is. */
export function sealBadge(records: readonly PdfSignatureInfo[]): { ok: boolean; count: number } | null {
  if (records.length === 0) return null;
  return { ok: records.every((r) => r.verified), count: records.length };
}
