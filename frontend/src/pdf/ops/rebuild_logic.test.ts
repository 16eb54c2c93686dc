import { describe, expect, it } from "vitest";
import type { PdfAnnotation, PdfDocumentState } from "../../model";
import { pointToView } from "./page_space";
import { paintAnnotations, type PaintContext } from "../render/page_bake";
import { clampCropPct, croppedSize, cropRect, pagePngName, rebuildPresentation, rebuiltDocument, turnTransform } from "./rebuild_logic";

const now = new Date("2026-03-01T10:00:00.000Z");
const pdf: PdfDocumentState = {
  metadata: { title: "Rapor.PDF", author: "", subject: "S", keywords: "k", createdAt: null, modifiedAt: null, language: "tr" },
  pdfBase64: "",
  pageCount: 2,
  annotations: [],
  signatures: [],
};

describe("rebuild presentations", () => {
  it("flatten: every picture in a box of the first page's size, so other shapes are letterboxed", () => {
    const p = rebuildPresentation("flatten", pdf, [{ dataUrl: "data:a", widthPt: 595, heightPt: 842 }, { dataUrl: "data:b", widthPt: 842, heightPt: 595 }], now);
    expect([p.widthPt, p.heightPt, p.aspect, p.theme.name, p.showSlideNumbers, p.footerText]).toEqual([595, 842, "widescreen16x9", "Flat", false, null]);
    expect(p.metadata).toEqual({ title: "Rapor (Flattened)", author: "Velmora", subject: "S", keywords: "k", createdAt: now.toISOString(), modifiedAt: now.toISOString(), language: "tr" });
    expect(p.slides.map((s) => [s.id, s.title, s.elements[0].id, s.elements[0].widthPt, s.elements[0].heightPt])).toEqual([
      ["flat-0", "Page 1", "flat-img-0", 595, 842],
      ["flat-1", "Page 2", "flat-img-1", 595, 842],
    ]);
    expect(p.slides[1].elements[0]).toMatchObject({ kind: "image", xPt: 0, yPt: 0, imageDataUrl: "data:b", zIndex: 1 });
  });

  it("crop: each picture at its own size from the top-left corner of a page of the first one's size", () => {
    const p = rebuildPresentation("crop", { ...pdf, metadata: { ...pdf.metadata, title: "", author: "Ada" } }, [{ dataUrl: "data:a", widthPt: 595, heightPt: 842 }, { dataUrl: "data:b", widthPt: 476, heightPt: 673 }, { dataUrl: null, widthPt: 10, heightPt: 10 }], now);
    expect([p.widthPt, p.heightPt, p.theme.name, p.metadata.title, p.metadata.author]).toEqual([595, 842, "Cropped", "PDF (Cropped)", "Ada"]);
    expect(p.slides.map((s) => [s.id, s.elements.map((e) => [e.id, e.widthPt, e.heightPt])])).toEqual([
      ["crop-p-1", [["crop-img-1", 595, 842]]],
      ["crop-p-2", [["crop-img-2", 476, 673]]],
      ["crop-p-3", []],
    ]);
    expect([rebuildPresentation("crop", pdf, [], now).widthPt, rebuildPresentation("crop", pdf, [], now).heightPt]).toEqual([595, 842]);
  });

  it("opens the result untitled by its file, without annotations or seals", () => {
    const made = rebuiltDocument({ ...pdf, annotations: [{} as PdfAnnotation], signatures: [{} as never] }, "Düzleştirilmiş", "QQ==", 3);
    expect(made.title).toBe("Rapor (Düzleştirilmiş).pdf");
    expect(made.state).toMatchObject({ pdfBase64: "QQ==", pageCount: 3, annotations: [], signatures: [], metadata: { title: "Rapor (Düzleştirilmiş).pdf", subject: "S" } });
  });
});

describe("crop geometry", () => {
  it.each([
    // A4 at 1.65: 10 % all round keeps 786 x 1111 pixels, a page of 476 x 673 points.
    [982, 1389, [10, 10, 10, 10], { sx: 98, sy: 139, sw: 786, sh: 1111 }, [595.28, 841.89], [476, 673]],
    // 35 % left and right keep 30 % of the width; 50 is taken as 35.
    [982, 1389, [0, 0, 35, 50], { sx: 344, sy: 0, sw: 295, sh: 1389 }, [595.28, 841.89], [179, 842]],
    // Never under 40 pixels nor under an inch.
    [60, 60, [35, 35, 35, 35], { sx: 21, sy: 21, sw: 40, sh: 40 }, [50, 50], [72, 72]],
  ])("%d x %d with %j", (W, H, [t, b, l, r], rect, [wPt, hPt], size) => {
    const got = cropRect(W, H, { topPct: t, bottomPct: b, leftPct: l, rightPct: r });
    expect(got).toEqual(rect);
    expect(croppedSize(wPt, hPt, W, H, got.sw, got.sh)).toEqual({ widthPt: size[0], heightPt: size[1] });
  });

  it.each([[50, 35], [-4, 0], [12.6, 13], [Number.NaN, 0]])("a margin typed as %d is %d", (typed, taken) => expect(clampCropPct(typed)).toBe(taken));
});

describe("page pictures", () => {
  it.each([
    ["Rapor ş.pdf", 3, "Rapor-p3.png"],
    ["report.final.pdf", 1, "reportfinal-p1.png"],
    ["çğış.pdf", 2, "document-p2.png"],
    ["", 1, "document-p1.png"],
  ])("%s page %d downloads as %s", (title, page, name) => expect(pagePngName(title, page)).toBe(name));

  // A picture turned for the view moves every point where the overlay shows it.
  it.each([0, 90, 180, 270])("turning by %d° agrees with the view's overlay", (rotation) => {
    const [W, H] = [200, 100];
    const [a, b, c, d, e, f] = turnTransform(rotation, W, H);
    const [TW, TH] = rotation % 180 === 0 ? [W, H] : [H, W];
    for (const [x, y] of [[0.1, 0.2], [0.9, 0.5], [0.3, 0.95]]) {
      const px = x * W;
      const py = y * H;
      const [vx, vy] = pointToView([x, y], rotation);
      expect((a * px + c * py + e) / TW).toBeCloseTo(vx);
      expect((b * px + d * py + f) / TH).toBeCloseTo(vy);
    }
  });
});

describe("annotations painted into a picture", () => {
  function recorder() {
    const calls: string[] = [];
    const state: Record<string, unknown> = {};
    const ctx = new Proxy(state, {
      get: (_, key: string) => (key in state ? state[key] : (...args: unknown[]) => calls.push(`${key}(${args.map((v) => (typeof v === "number" ? Math.round(v * 100) / 100 : String(v))).join(",")})`)),
      set: (_, key: string, value) => {
        state[key] = value;
        calls.push(`${key}=${value}`);
        return true;
      },
    }) as unknown as PaintContext;
    return { ctx, calls };
  }
  const ann = (kind: PdfAnnotation["kind"], text: string | null, extra: Partial<PdfAnnotation> = {}): PdfAnnotation => ({
    id: kind,
    pageIndex: 0,
    kind,
    xNorm: 0.1,
    yNorm: 0.2,
    widthNorm: 0.5,
    heightNorm: 0.1,
    color: "#123456",
    text,
    imageDataUrl: null,
    points: null,
    author: "A",
    createdAt: "",
    ...extra,
  });

  it("paints ink first, redactions opaque black, text stamps turned about their centre, numbers right-aligned", () => {
    const { ctx, calls } = recorder();
    paintAnnotations(
      ctx,
      1000,
      2000,
      [
        ann("highlight", "REDACT"),
        ann("stamp", "STAMP:OK"),
        ann("stamp", "STAMP_PNUM:2 / 5"),
        ann("ink", null, { points: [[0.1, 0.1], [0.2, 0.3]] }),
        ann("ink", null, { points: [[0.5, 0.5]] }),
      ],
      new Map(),
    );
    const text = calls.join(" ");
    expect(text.indexOf("lineWidth=4.2")).toBeLessThan(text.indexOf("fillStyle=#000000"));
    expect(text).toContain("moveTo(100,200) lineTo(200,600) stroke()");
    expect(calls.filter((c) => c.startsWith("moveTo"))).toHaveLength(1);
    expect(text).toContain("fillStyle=#000000 fillRect(100,400,500,200)");
    expect(text).toContain("translate(350,500) rotate(-0.07)");
    expect(text).toContain("fillText(OK,0,0)");
    expect(text).toContain("textAlign=right fillText(2 / 5,600,500)");
  });
});
