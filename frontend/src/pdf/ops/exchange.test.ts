import { describe, expect, it } from "vitest";
import type { PdfAnnotation } from "../../model";
import { exchangeFileName, jsonShape, MAX_EXCHANGE_BYTES, readAnnotationExchangeFile, safeColor, writeAnnotationExchangeFile } from "./exchange";

const at = new Date("2025-01-31T09:15:00.000Z");
const supports = (c: string) => /^(#[0-9a-f]{3,8}|rgba?\([^)]*\)|transparent|red)$/i.test(c);
const read = (value: unknown, last = 2) => readAnnotationExchangeFile(typeof value === "string" ? value : JSON.stringify(value), last, at, supports);

const ann = (over: Partial<PdfAnnotation> = {}): PdfAnnotation => ({
  id: "ann-1",
  pageIndex: 1,
  kind: "highlight",
  xNorm: 0.1,
  yNorm: 0.2,
  widthNorm: 0.3,
  heightNorm: 0.04,
  color: "rgba(254, 240, 138, 0.55)",
  text: null,
  imageDataUrl: null,
  points: null,
  author: "Velmora",
  createdAt: "2025-01-01T00:00:00.000Z",
  ...over,
});

describe("exchange file", () => {
  it("writes pretty JSON without seal annotations and reads it back with new ids", () => {
    const list = [ann(), ann({ id: "sig", kind: "signature", text: "Seal" }), ann({ id: "ink", kind: "ink", points: [[0.1, 0.2], [0.3, 0.4]] })];
    const text = writeAnnotationExchangeFile(list, "report.pdf", at);
    expect(text.endsWith("}\n")).toBe(true);
    expect(text.startsWith('{\n  "format": "velmora-pdf-annotations",\n  "version": 1,\n  "documentTitle": "report.pdf",\n  "exportedAt": "2025-01-31T09:15:00.000Z"')).toBe(true);
    const back = read(text)!;
    expect(back.map((a) => a.id)).toEqual([`imp-${at.getTime()}-0`, `imp-${at.getTime()}-1`]);
    expect(back.map(({ id: _id, ...rest }) => rest)).toEqual([list[0], list[2]].map(({ id: _id, ...rest }) => rest));
    expect(JSON.parse(writeAnnotationExchangeFile([], "", at)).documentTitle).toBe("document");
  });

  it.each([
    ["report.final.pdf", "report.final.velm-annotations.json"],
    ["a/b:c.pdf", "a_b_c.velm-annotations.json"],
    ['x\\\\"<>|y', "x_y.velm-annotations.json"],
    ["", "document.velm-annotations.json"],
    [".pdf", "document.velm-annotations.json"],
  ])("names the file of %j %s", (title, name) => expect(exchangeFileName(title)).toBe(name));

  it.each([
    ["not JSON", "{oops"],
    ["empty list", { annotations: [] }],
    ["object without a list", { format: "velmora-pdf-annotations" }],
    ["only seals", [{ kind: "signature" }]],
    ["a number", 5],
    ["too deep", "[".repeat(17) + "]".repeat(17)],
    ["too many elements", JSON.stringify(Array.from({ length: 10_001 }, () => 0))],
  ])("refuses %s", (_name, value) => expect(read(value)).toBeNull());

  it("reads a file of exactly 16 MiB and refuses one character more", () => {
    const list = JSON.stringify([ann()]);
    const padded = (length: number) => list + " ".repeat(length - list.length);
    expect(read(padded(MAX_EXCHANGE_BYTES))).toHaveLength(1);
    expect(read(padded(MAX_EXCHANGE_BYTES + 1))).toBeNull();
  });

  it("clamps and defaults each member", () => {
    const got = read([
      { kind: "stamp", pageIndex: 7, xNorm: -3, widthNorm: 0, color: "  ", author: " ", text: 5 },
      { kind: "stickyNote", pageIndex: 1.5, yNorm: "x", heightNorm: 2, color: "red", createdAt: "when", text: "t".repeat(5000) },
      { kind: "ink", points: [[0.2, 0.3], [1.4, "x"], [0.5, 0.6, 9]] },
      { kind: "ink", points: [[0.2, 0.3]] },
      { kind: "Ink" },
    ])!;
    expect(got).toHaveLength(3);
    expect(got[0]).toMatchObject({ pageIndex: 2, xNorm: 0, yNorm: 0.1, widthNorm: 0.02, heightNorm: 0.06, color: "#fef08a", author: "Velmora", text: null, createdAt: at.toISOString() });
    expect(got[1]).toMatchObject({ pageIndex: 0, yNorm: 0.1, heightNorm: 1, color: "red", createdAt: "when" });
    expect(got[1].text).toHaveLength(4000);
    expect(got[2].points).toEqual([[0.2, 0.3], [0.5, 0.6]]);
    expect(got[2].id).toBe(`imp-${at.getTime()}-2`);
  });

  it.each([
    ["data:image/png;base64,AAAA", "data:image/png;base64,AAAA"],
    ["DATA:IMAGE/JPEG;base64,AAAA", "DATA:IMAGE/JPEG;base64,AAAA"],
    ["data:image/webp;base64,AA", "data:image/webp;base64,AA"],
    ["data:image/svg+xml;base64,PHN2Zz4=", null],
    ["javascript:alert(1)", null],
    ["https://example.org/x.png", null],
  ])("image %j", (url, want) => expect(read([{ kind: "stamp", imageDataUrl: url }])![0].imageDataUrl).toBe(want));

  it.each([
    ["#0e6785", "#0e6785"],
    ["url(https://x.test/a)", "#fef08a"],
    ["expression(alert(1))", "#fef08a"],
    ["c".repeat(80), "#fef08a"],
  ])("colour %j", (color, want) => expect(safeColor(color, supports)).toBe(want));

  it("measures nesting without counting brackets inside strings", () => {
    expect(jsonShape('[{"a":"[[[[","b":[1,2]}]')).toEqual({ depth: 3, elements: 5 });
    expect(jsonShape('["\\"[["]').depth).toBe(1);
  });
});
