import { describe, expect, it } from "vitest";
import type { PdfSignatureInfo } from "../../model";
import { sealAnnotation, sealBadge, sealKind, signRequest } from "./seal_logic";

const fields = { signerName: "  Ada Yılmaz ", reason: "  ", location: "", p12Path: "", p12Password: "" };
const record = (verified: boolean): PdfSignatureInfo => ({
  id: "r1",
  signerName: "Ada Yılmaz",
  reason: "Onay",
  location: "",
  signedAt: "2026-03-01T10:00:00Z",
  sha256Hex: "abcdef0123456789abcdef",
  algorithm: "SHA-256 / Velmora Seal",
  verified,
  certificateSubject: null,
  pageIndex: 2,
});

describe("signing request", () => {
  it.each([
    ["a blank reason and no certificate", fields, { reason: "Approved and digitally sealed", location: "", certificateLabel: "Velmora SHA-256 Local Seal", p12Path: null, p12Password: null }],
    [
      "a certificate path trimmed, the password as typed",
      { ...fields, reason: " Ok ", p12Path: "  /k/cert.p12 ", p12Password: " pw " },
      { reason: "Ok", certificateLabel: null, p12Path: "/k/cert.p12", p12Password: " pw " },
    ],
  ])("%s", (_name, f, want) => {
    const r = signRequest(f, 2, null, "Approved and digitally sealed");
    expect(r).toMatchObject({ signerName: "Ada Yılmaz", pageIndex: 2, xNorm: 0.56, yNorm: 0.78, widthNorm: 0.36, heightNorm: 0.14, ...want });
  });

  it("marks the seal on its page with three lines", () => {
    const a = sealAnnotation(record(true), signRequest(fields, 2, "data:image/png;base64,AA", "x"));
    expect(a).toMatchObject({ id: "sig-r1", pageIndex: 2, kind: "signature", color: "#0d8a78", imageDataUrl: "data:image/png;base64,AA", author: "Ada Yılmaz" });
    expect(a.text).toBe("Ada Yılmaz\nOnay\nSHA-256: abcdef0123456789…");
  });

  it("shows the danger badge when any seal fails", () => {
    expect(sealBadge([])).toBeNull();
    expect(sealBadge([record(true), record(true)])).toEqual({ ok: true, count: 2 });
    expect(sealBadge([record(true), record(false)])).toEqual({ ok: false, count: 2 });
  });

  it.each([
    ["a plain seal never shows a subject", { algorithm: "SHA-256 / Velmora Seal", verified: true, certificateSubject: "CN = Big Bank" }, { key: "pdf.sealKindSeal" }],
    ["a checked certificate signature", { algorithm: "PKCS#12 X.509 + SHA-256", verified: true, certificateSubject: "CN = Ada" }, { key: "pdf.sealKindSigned", subject: "CN = Ada" }],
    [
      "a claim without a signature in the file",
      { algorithm: "PKCS#12 X.509 + SHA-256", verified: false, certificateSubject: "CN = Chief Executive, O = Big Bank", note: "certificateSignatureMissing" as const },
      { key: "pdf.sealKindClaimOnly" },
    ],
    ["a signature that fails", { algorithm: "PKCS#12 X.509 + SHA-256", verified: false, certificateSubject: "CN = Ada" }, { key: "pdf.sealKindUnchecked" }],
    ["another program's checked signature", { algorithm: "ETSI.CAdES.detached", verified: true, certificateSubject: "CN = Ada" }, { key: "pdf.sealKindSigned", subject: "CN = Ada" }],
    ["another program's signature that fails", { algorithm: "adbe.pkcs7.detached", verified: false, certificateSubject: "CN = Ada" }, { key: "pdf.sealKindUnchecked" }],
    ["an algorithm of its own, even marked verified", { algorithm: "RSA Certified", verified: true, certificateSubject: "CN = Big Bank" }, { key: "pdf.sealKindUnchecked" }],
  ])("names %s", (_name, r, want) => {
    expect(sealKind(r)).toEqual(want);
  });
});
