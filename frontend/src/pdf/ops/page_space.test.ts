// The page/screen mapping against PDF.js's own viewport of the same page (the renderer draws the
// glyphs there), for every zoom, page and view rotation and page placement of the layouts.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { PDFDocumentProxy } from "pdfjs-dist/legacy/build/pdf.mjs";
import { assemblePdf } from "../../../e2e/pdf_fixture";
import { boxFromScreen, boxToScreen, boxToView, pageToScreen, screenSize, screenToPage, userToPage, userToScreen, type PageFrame } from "./page_space";

const BOXES = [
  [0, 0, 595, 842],
  [100, 100, 695, 942],
  [0, 0, 842, 595],
] as const;
const PAGE_ROTATIONS = [0, 90, 180, 270];
const VIEW_ROTATIONS = [0, 90, 180, 270];
const ZOOMS = [0.5, 1, 1.15, 1.5, 2.4];
const GAP = 18;

/** Where a page's top-left corner sits in each layout, from the page sizes on screen. */
const LAYOUTS: Record<string, (size: { width: number; height: number }) => { left: number; top: number }> = {
  single: () => ({ left: 24, top: 24 }),
  "two-page, right": (s) => ({ left: 24 + s.width + GAP, top: 24 }),
  "scroll, third page": (s) => ({ left: 24, top: 24 + 2 * (s.height + GAP) - 1234.5 }),
};

let doc: PDFDocumentProxy;
const pages: { box: readonly number[]; rotate: number }[] = [];

beforeAll(async () => {
  const lib = await import("pdfjs-dist/legacy/build/pdf.mjs");
  lib.GlobalWorkerOptions.workerSrc = new URL("../../../node_modules/pdfjs-dist/legacy/build/pdf.worker.mjs", import.meta.url).href;
  const bodies = ["<< /Type /Catalog /Pages 2 0 R >>", ""];
  const kids: string[] = [];
  for (const box of BOXES)
    for (const rotate of PAGE_ROTATIONS) {
      kids.push(`${bodies.length + 1} 0 R`);
      bodies.push(`<< /Type /Page /Parent 2 0 R /MediaBox [${box.join(" ")}] /Rotate ${rotate} >>`);
      pages.push({ box, rotate });
    }
  bodies[1] = `<< /Type /Pages /Kids [${kids.join(" ")}] /Count ${kids.length} >>`;
  doc = await lib.getDocument({ data: new Uint8Array(Buffer.from(assemblePdf(bodies), "latin1")) }).promise;
}, 60_000);

afterAll(async () => {
  await doc?.destroy();
});

const cases = BOXES.flatMap((box, b) => PAGE_ROTATIONS.flatMap((rotate, r) => VIEW_ROTATIONS.map((view) => ({ n: b * PAGE_ROTATIONS.length + r + 1, box, rotate, view }))));

describe("page space and screen pixels agree with the renderer's viewport", () => {
  it.each(cases)("box $box, /Rotate $rotate, view $view°", async ({ n, box, rotate, view }) => {
    const page = await doc.getPage(n);
    expect(page.rotate).toBe(rotate);
    const [x0, y0, x1, y1] = box;
    const samples: [number, number][] = [
      [x0, y0],
      [x1, y1],
      [x0, y1],
      [x0 + 72.25, y0 + 500.5],
    ];
    for (const zoom of ZOOMS) {
      const viewport = page.getViewport({ scale: zoom, rotation: (page.rotate + view) % 360 });
      for (const [layout, place] of Object.entries(LAYOUTS)) {
        const local: PageFrame = { view: page.view as [number, number, number, number], pageRotation: page.rotate, viewRotation: view, zoom };
        const size = screenSize(local);
        expect([size.width, size.height], "size").toEqual([viewport.width, viewport.height]);
        const frame = { ...local, origin: place(size) };
        for (const [x, y] of samples) {
          const [ex, ey] = viewport.convertToViewportPoint(x, y);
          const [sx, sy] = userToScreen(frame, x, y);
          expect(Math.abs(sx - (ex + frame.origin.left)), `${layout} x of ${x},${y} at ${zoom}`).toBeLessThan(1e-6);
          expect(Math.abs(sy - (ey + frame.origin.top)), `${layout} y of ${x},${y} at ${zoom}`).toBeLessThan(1e-6);
          const [px, py] = screenToPage(frame, [sx, sy]);
          const [ux, uy] = userToPage(frame, x, y);
          expect(Math.abs(px - ux) + Math.abs(py - uy), "back to the page").toBeLessThan(1e-9);
        }
        // A box keeps its place both ways, and its screen rectangle is the turned view's.
        const stored = { xNorm: 0.1, yNorm: 0.2, widthNorm: 0.5, heightNorm: 0.05 };
        const rect = boxToScreen(frame, stored);
        const shown = boxToView(stored, view);
        expect(rect.left - frame.origin.left).toBeCloseTo(shown.xNorm * size.width, 6);
        expect(rect.height).toBeCloseTo(shown.heightNorm * size.height, 6);
        const back = boxFromScreen(frame, rect);
        for (const k of ["xNorm", "yNorm", "widthNorm", "heightNorm"] as const) expect(back[k]).toBeCloseTo(stored[k], 9);
      }
    }
  });
});

describe("turned views", () => {
  it("shows a box made upright at the top-right of a view turned clockwise", () => {
    const v = boxToView({ xNorm: 0.1, yNorm: 0.2, widthNorm: 0.5, heightNorm: 0.05 }, 90);
    expect([v.xNorm, v.yNorm, v.widthNorm, v.heightNorm].map((n) => Math.round(n * 1000) / 1000)).toEqual([0.75, 0.1, 0.05, 0.5]);
  });

  it("takes rotations outside 0..359 and negative ones as their quarter turn", () => {
    const frame: PageFrame = { view: [0, 0, 100, 200], pageRotation: -90, viewRotation: 450, zoom: 1 };
    // /Rotate -90 is 270: upright the page is 200 wide; a 90° view makes it 100 wide again.
    expect(screenSize(frame)).toEqual({ width: 100, height: 200 });
    expect(pageToScreen(frame, [0, 0])).toEqual([100, 0]);
  });
});
