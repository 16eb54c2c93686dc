// Helpers of the PDF view's browser flows.
import type { Page } from "playwright-core";

/** Whether the page canvas shows anything but white (the page was painted); a canvas not yet drawn is transparent. */
export function canvasPainted(page: Page, selector = '[data-testid="pdf-page-canvas"]'): Promise<boolean> {
  return page.$eval(selector, (c) => {
    const canvas = c as HTMLCanvasElement;
    if (canvas.width === 0) return false;
    const data = canvas.getContext("2d")!.getImageData(0, 0, canvas.width, canvas.height).data;
    for (let i = 0; i < data.length; i += 4) if (data[i + 3] > 0 && (data[i] < 200 || data[i + 1] < 200 || data[i + 2] < 200)) return true;
    return false;
  });
}

export function statusPages(page: Page): Promise<string> {
  return page.textContent('[data-testid="pdf-status-pages"]').then((t) => (t ?? "").trim());
}

/** The displayed box of an annotation as percentages of the page: left, top, width. */
export function boxPercent(page: Page, selector: string): Promise<[number, number, number]> {
  return page.$eval(selector, (el) => {
    const s = (el as HTMLElement).style;
    return [parseFloat(s.left), parseFloat(s.top), parseFloat(s.width)] as [number, number, number];
  });
}

/** Drags from the centre of an element by (dx, dy) pixels with the mouse. */
export async function dragBy(page: Page, selector: string, dx: number, dy: number): Promise<void> {
  const box = (await page.locator(selector).first().boundingBox())!;
  const x = box.x + box.width / 2;
  const y = box.y + box.height / 2;
  await page.mouse.move(x, y);
  await page.mouse.down();
  await page.mouse.move(x + dx / 2, y + dy / 2, { steps: 3 });
  await page.mouse.move(x + dx, y + dy, { steps: 3 });
  await page.mouse.up();
}

/** Opens `bytes` as the PDF file `path` through Ctrl+O on the in-page back end; the stored page count is 1 whatever the file holds. */
export async function openPdfBytes(page: Page, path: string, bytes: Buffer, title = ""): Promise<void> {
  const payload = {
    metadata: { title, author: "", subject: "", keywords: "", createdAt: null, modifiedAt: null, language: null },
    pdfBase64: bytes.toString("base64"),
    pageCount: 1,
    annotations: [],
    signatures: [],
  };
  await page.evaluate(
    ([p, state]) => {
      const h = (window as unknown as { __vmTest: { seedFile(p: string, f: string, d: unknown): void; queueOpenDialog(a: string): void } }).__vmTest;
      h.seedFile(p, "pdf", { kind: "pdf", payload: state });
      h.queueOpenDialog(p);
    },
    [path, payload] as const,
  );
  await page.keyboard.press("Control+o");
}

/** Draws a box on the shown page with Shift and a drag, between two points given as fractions of the page. */
export async function drawBox(page: Page, from: [number, number], to: [number, number]): Promise<void> {
  const r = (await page.locator('[data-testid="pdf-ann-layer"]').first().boundingBox())!;
  await page.keyboard.down("Shift");
  await page.mouse.move(r.x + from[0] * r.width, r.y + from[1] * r.height);
  await page.mouse.down();
  await page.mouse.move(r.x + to[0] * r.width, r.y + to[1] * r.height, { steps: 4 });
  await page.mouse.up();
  await page.keyboard.up("Shift");
  await page.waitForSelector('[data-testid="pdf-drawn-box"]');
}
