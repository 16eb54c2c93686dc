import { describe, expect, it } from "vitest";
import { base64Size, formatFileSize, measureReadout, pdfVersion } from "./reading_logic";

describe("measuring", () => {
  it.each([
    ["mm", "209.9 mm"],
    ["cm", "20.99 cm"],
    ["in", "8.26 in"],
    ["pt", "595.0 pt"],
  ] as const)("a full-width line on A4 in %s", (unit, want) => {
    const r = measureReadout({ x1: 0, y1: 0.5, x2: 1, y2: 0.5 }, 595, 842, unit);
    expect(r.distance).toBe(want);
    expect(r.rest.endsWith("· 0.0°")).toBe(true);
  });

  it("uses the long side when the view is turned, and reports the angle", () => {
    expect(measureReadout({ x1: 0, y1: 0, x2: 1, y2: 0 }, 842, 595, "pt").distance).toBe("842.0 pt");
    expect(measureReadout({ x1: 0, y1: 0, x2: 0.5, y2: 0.5 }, 100, 100, "pt").rest).toBe(" · ΔX 50.0 pt · ΔY 50.0 pt · 45.0°");
  });
});

describe("file facts", () => {
  it.each([
    ["A".repeat(1334) + "==", 1000, "1000 B"],
    ["A".repeat(1363) + "=", 1022, "1022 B"],
    ["A".repeat(1368), 1026, "1.0 KB"],
    ["A".repeat(1_398_104), 1_048_578, "1.00 MB"],
  ])("size of %#", (text, bytes, shown) => {
    expect(base64Size(text)).toBe(bytes);
    expect(formatFileSize(base64Size(text))).toBe(shown);
  });

  it.each([
    [btoa("%PDF-1.4\n%âãÏÓ\n1 0 obj"), "PDF 1.4"],
    [btoa("%PDF-2.0\n"), "PDF 2.0"],
    [btoa("hello world, no header"), "PDF 1.7"],
    ["@@not base64@@", "PDF 1.7"],
  ])("version of %#", (text, want) => {
    expect(pdfVersion(text)).toBe(want);
  });
});
