import { describe, expect, it } from "vitest";
import type { PdfAnnotation, PdfDocumentState } from "../model";
import { mergeBurn } from "./burn_merge";

const ann = (id: string, kind: PdfAnnotation["kind"], text: string | null, x = 0.1): PdfAnnotation => ({
  id,
  pageIndex: 0,
  kind,
  xNorm: x,
  yNorm: 0.2,
  widthNorm: 0.3,
  heightNorm: 0.05,
  color: "#000",
  text,
  imageDataUrl: null,
  points: null,
  author: "A",
  createdAt: "2026-01-01T00:00:00.000Z",
});
const box = ann("r", "highlight", "REDACT");
const note = ann("n", "stickyNote", "note");
const seal = { id: "s", signerName: "A", reason: "", location: "", signedAt: "", sha256Hex: "", algorithm: "", verified: true, certificateSubject: null, pageIndex: 0 };

const before: PdfDocumentState = {
  metadata: { title: "R.pdf", author: "", subject: "", keywords: "", createdAt: "", modifiedAt: "", language: null },
  pdfBase64: "T0xE",
  pageCount: 2,
  annotations: [box, note],
  signatures: [seal],
};
const burnt: PdfDocumentState = { ...before, pdfBase64: "QlVSTlQ=", pageCount: 2, annotations: [note], signatures: [] };
const edit = (patch: Partial<PdfDocumentState>): PdfDocumentState => ({ ...before, ...patch });

describe("a burn's result under edits made while it ran", () => {
  it.each([
    ["no edit", before, ["n"], "QlVSTlQ="],
    ["a note added", edit({ annotations: [box, note, ann("h", "highlight", null)] }), ["n", "h"], "QlVSTlQ="],
    ["the note removed, the title changed", edit({ annotations: [box], metadata: { ...before.metadata, title: "New.pdf" } }), [], "QlVSTlQ="],
    ["a second box added: it stays, still to burn", edit({ annotations: [box, note, ann("r2", "highlight", "REDACT", 0.5)] }), ["n", "r2"], "QlVSTlQ="],
  ])("%s", (_, current, ids, file) => {
    const merged = mergeBurn(before, burnt, current)!;
    expect(merged.annotations.map((a) => a.id)).toEqual(ids);
    expect(merged.pdfBase64).toBe(file);
    expect(merged.signatures).toEqual([]);
    expect(merged.metadata).toBe(current.metadata);
  });

  it.each([
    ["the burnt box moved", edit({ annotations: [{ ...box, xNorm: 0.4 }, note] })],
    ["the burnt box removed (undone)", edit({ annotations: [note] })],
    ["the file replaced", edit({ pdfBase64: "T1RIRVI=" })],
  ])("starts again when %s", (_, current) => {
    expect(mergeBurn(before, burnt, current)).toBeNull();
  });

  it("without a burn keeps the newer document as it is, unless its file changed", () => {
    const current = edit({ annotations: [note] });
    expect(mergeBurn(before, before, current)).toBe(current);
    expect(mergeBurn(before, before, edit({ pdfBase64: "T1RIRVI=" }))).toBeNull();
  });
});
