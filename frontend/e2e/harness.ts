// Shared set-up for browser tests: serve the built page from dist/ on loopback and drive
// Debian's Chromium through playwright-core (never a downloaded browser).
import { createServer, type Server } from "node:http";
import { readFile } from "node:fs/promises";
import { extname, join, normalize, resolve } from "node:path";
import { chromium, type Browser, type Page } from "playwright-core";

export const DIST = resolve(import.meta.dirname, "..", "dist");
export const CHROMIUM = process.env.VELMORA_CHROMIUM ?? "/usr/bin/chromium";
export const ARTIFACTS = resolve(import.meta.dirname, "..", "..", "build", "test-artifacts");

const TYPES: Record<string, string> = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".svg": "image/svg+xml",
  ".png": "image/png",
  ".json": "application/json",
  ".wasm": "application/wasm",
};

export interface StaticSite {
  url: string;
  close(): Promise<void>;
}

/** The content-security policy the desktop shell sends with the page. */
export const PAGE_POLICY =
  "default-src 'self'; script-src 'self' blob:; worker-src 'self' blob:; style-src 'self' 'unsafe-inline'; " +
  "img-src 'self' data: blob: asset: http://asset.localhost; font-src 'self' data:; frame-src 'self' blob:; " +
  "connect-src 'self' ipc: http://ipc.localhost http://127.0.0.1:11439";

/** Serves dist/ on 127.0.0.1 at a random port; `pageHeaders` go with HTML answers. */
export async function serveDist(root = DIST, pageHeaders: Record<string, string> = {}): Promise<StaticSite> {
  const server: Server = createServer(async (req, res) => {
    const path = decodeURIComponent(new URL(req.url ?? "/", "http://x").pathname);
    if (path === "/favicon.ico") {
      // Browsers ask for it on their own; the app has none to give.
      res.writeHead(204).end();
      return;
    }
    const file = normalize(join(root, path === "/" ? "index.html" : path));
    if (!file.startsWith(root)) {
      res.writeHead(403).end();
      return;
    }
    try {
      const body = await readFile(file);
      const extra = extname(file) === ".html" ? pageHeaders : {};
      res.writeHead(200, { "Content-Type": TYPES[extname(file)] ?? "application/octet-stream", ...extra });
      res.end(body);
    } catch {
      res.writeHead(404).end("not found");
    }
  });
  await new Promise<void>((ok) => server.listen(0, "127.0.0.1", ok));
  const address = server.address();
  if (address === null || typeof address === "string") throw new Error("no port");
  return {
    url: `http://127.0.0.1:${address.port}/`,
    close: () => new Promise<void>((ok) => server.close(() => ok())),
  };
}

/** Headless Chromium with a fresh profile and no background networking. */
export async function launchBrowser(): Promise<Browser> {
  return chromium.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: [
      "--no-sandbox",
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
    ],
  });
}

/** Collects page errors so a test can assert the page ran cleanly. */
export function watchErrors(page: Page): string[] {
  const errors: string[] = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  page.on("console", (m) => {
    if (m.type() === "error") errors.push(m.text());
  });
  return errors;
}

/** A fresh page of the app on the in-page back end, once start-up has finished. */
export async function openApp(browser: Browser, url: string): Promise<{ page: Page; errors: string[] }> {
  const page = await browser.newPage({ viewport: { width: 1380, height: 880 } });
  const errors = watchErrors(page);
  await page.goto(url);
  await page.waitForSelector('.vm-shell[data-initialized="true"]');
  return { page, errors };
}

/** The texts of the notices shown now. */
export function toastTexts(page: Page): Promise<string[]> {
  return page.$$eval(".vm-toast", (els) => els.map((e) => (e.textContent ?? "").trim()));
}
