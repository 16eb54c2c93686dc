// Shared set-up for browser tests: serve the built page from dist/ on loopback and drive
// Debian's Chromium through playwright-core (never a downloaded browser).
import { createServer, request, type Server } from "node:http";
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

/** The texts of the notices shown now; a notice's detail follows its message on a line of its own. */
export function toastTexts(page: Page): Promise<string[]> {
  return page.$$eval(".vm-toast", (els) =>
    els.map((e) => {
      const message = e.querySelector(".vm-toast-text")?.firstChild?.textContent ?? e.textContent ?? "";
      const detail = e.querySelector(".vm-toast-detail")?.textContent;
      return detail ? `${message.trim()}\n${detail.trim()}` : message.trim();
    }),
  );
}

/** The loopback test host serving the page over the real C++ back end (built with the C++ tree). */
export const TESTHOST =
  process.env.VELMORA_TESTHOST ?? resolve(import.meta.dirname, "..", "..", "build", "tools", "velmora-testhost", "velmora-testhost");

export interface TestHost {
  /** The page's address, with the run's token. */
  url: string;
  /** A test control of the host (open-urls, emit, dialog-answer), with the token. */
  control(path: string, body?: unknown): Promise<unknown>;
  close(): Promise<void>;
}

/**
 * One control call on a connection of its own. A kept-alive connection can be closed by the host's idle
 * timer just as it is reused when the machine is busy ("other side closed"); a fresh one cannot.
 */
function controlCall(url: URL, token: string, body: unknown): Promise<string> {
  const payload = body === undefined ? undefined : JSON.stringify(body);
  return new Promise((ok, fail) => {
    const req = request(
      url,
      {
        method: payload === undefined ? "GET" : "POST",
        agent: false,
        headers: {
          "X-Velmora-Token": token,
          Connection: "close",
          ...(payload === undefined ? {} : { "Content-Length": Buffer.byteLength(payload) }),
        },
      },
      (res) => {
        const parts: Buffer[] = [];
        res.on("data", (chunk: Buffer) => parts.push(chunk));
        res.on("end", () => ok(Buffer.concat(parts).toString("utf8")));
        res.on("error", fail);
      },
    );
    req.on("error", fail);
    req.end(payload);
  });
}

/** Starts the test host on the built front end with its own application-data folder. */
export async function startTestHost(dataHome: string, files: string[] = []): Promise<TestHost> {
  const { spawn } = await import("node:child_process");
  const child = spawn(TESTHOST, ["--dist", DIST, ...files], {
    env: { ...process.env, XDG_DATA_HOME: dataHome, HOME: dataHome },
    stdio: ["ignore", "pipe", "inherit"],
  });
  const url = await new Promise<string>((ok, fail) => {
    let text = "";
    child.stdout!.on("data", (chunk: Buffer) => {
      text += chunk.toString("utf8");
      const line = text.split("\n");
      if (line.length > 1) ok(line[0].trim());
    });
    child.on("exit", (code) => fail(new Error(`test host ended with ${code}`)));
  });
  const address = new URL(url);
  const token = address.searchParams.get("token") ?? "";
  return {
    url,
    async control(path, body) {
      const text = await controlCall(new URL(path, address.origin), token, body);
      return text === "" ? null : JSON.parse(text);
    },
    close: () =>
      new Promise<void>((ok) => {
        child.removeAllListeners("exit");
        child.once("exit", () => ok());
        child.kill("SIGTERM");
      }),
  };
}

/** Keeps every notice the page shows, also those gone again; read with `shownToasts`. */
export async function recordToasts(page: Page): Promise<void> {
  await page.addInitScript(() => {
    const log: string[] = [];
    (window as unknown as { __toastLog: string[] }).__toastLog = log;
    new MutationObserver((records) => {
      for (const r of records)
        for (const node of Array.from(r.addedNodes)) {
          if (!(node instanceof HTMLElement)) continue;
          const toasts = node.classList.contains("vm-toast") ? [node] : Array.from(node.querySelectorAll(".vm-toast"));
          for (const toast of toasts) log.push(`${toast.className}: ${toast.textContent ?? ""}`);
        }
    }).observe(document, { childList: true, subtree: true });
  });
}

export function shownToasts(page: Page): Promise<string[]> {
  return page.evaluate(() => (window as unknown as { __toastLog: string[] }).__toastLog);
}
