/// <reference types="node" />
import { execFileSync, spawnSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { buildMinimalPdf, buildMinimalPdfText } from "./minimal_pdf";

const hasQpdf = spawnSync("qpdf", ["--version"]).status === 0;

describe("buildMinimalPdf", () => {
  it.each([
    ["no outline", "Örnek Sözleşme.pdf", []],
    ["outline with blanks dropped", "Deck", [" Giriş ", "", "   ", "Özet (2)"]],
    ["single outline item", "A(b)\\c", ["Only"]],
  ])("has an exact cross-reference table: %s", (_name, title, outline) => {
    const pdf = buildMinimalPdfText(title, outline);
    const xrefAt = pdf.indexOf("\nxref\n") + 1;
    expect(pdf.endsWith(`startxref\n${xrefAt}\n%%EOF\n`)).toBe(true);
    const entries = pdf.slice(xrefAt).split("\n").slice(3).filter((l) => l.endsWith(" 00000 n "));
    const kept = outline.filter((t) => t.trim() !== "").length;
    expect(entries).toHaveLength(kept > 0 ? 6 + kept : 5);
    entries.forEach((line, i) => {
      expect(line).toHaveLength(19);
      expect(pdf.startsWith(`${i + 1} 0 obj\n`, Number(line.slice(0, 10)))).toBe(true);
    });
    const content = /stream\n([\s\S]*?)\nendstream/.exec(pdf)![1];
    expect(pdf).toContain(`<< /Length ${content.length} >>`);
  });

  it("writes non-ASCII titles as spaces on the page but keeps them in the outline", () => {
    const pdf = buildMinimalPdfText("Örnek (Taslak)\\", ["Örnek"]);
    expect(pdf).toContain("( rnek Taslak) Tj");
    expect(pdf).toContain("/Title <FEFF00D60072006E0065006B>");
    expect(pdf).toContain("/Outlines 6 0 R /PageMode /UseOutlines");
    expect(/[^\x00-\x7f]/.test(pdf)).toBe(false);
  });

  it("links outline items to their neighbours", () => {
    const pdf = buildMinimalPdfText("T", ["a", "b", "c"]);
    expect(pdf).toContain("6 0 obj\n<< /Type /Outlines /First 7 0 R /Last 9 0 R /Count 3 >>");
    expect(pdf).toContain("/Title <FEFF0061> /Parent 6 0 R /Next 8 0 R /Dest [3 0 R /Fit]");
    expect(pdf).toContain("/Title <FEFF0062> /Parent 6 0 R /Prev 7 0 R /Next 9 0 R /Dest");
    expect(pdf).toContain("/Title <FEFF0063> /Parent 6 0 R /Prev 8 0 R /Dest");
  });

  it("answers base64 of the text", () => {
    expect(atob(buildMinimalPdf("T", ["x"]))).toBe(buildMinimalPdfText("T", ["x"]));
  });

  it.each([
    ["without outline", "Sample Contract.pdf", []],
    ["with outline", "Çalışma (Handout)", ["1. Giriş", "Slide 2", "3. Ünite 😀"]],
  ])("passes qpdf --check %s", (_name, title, outline) => {
    if (!hasQpdf) throw new Error("qpdf is not installed: scripts/setup installs it");
    const dir = mkdtempSync(join(tmpdir(), "vm-pdf-"));
    try {
      const file = join(dir, "out.pdf");
      writeFileSync(file, Buffer.from(buildMinimalPdf(title, outline), "base64"));
      const out = execFileSync("qpdf", ["--check", file], { encoding: "utf8" });
      expect(out).toContain("No syntax or stream encoding errors found");
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  });
});
