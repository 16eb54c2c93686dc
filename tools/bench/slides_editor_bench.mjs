#!/usr/bin/env node
// Main-thread time of the slide editor's frequent actions on a 1-slide and a 200-slide deck, in one
// run: open to the first stage paint, one drag step, one notes keystroke, one slide switch, one
// slide-show step and one keystroke in the find bar; and the one-file HTML deck and the Markdown
// outline of a 2,000-slide deck against a 200-slide one. The
// time is the browser's own counter (CDP Performance.getMetrics "TaskDuration") before and after
// each action, so it holds script, style, layout and paint on the page's main thread.
//
//   npm --prefix frontend run build && node tools/bench/slides_editor_bench.mjs [RUNS]
//
// Drives Debian's Chromium (VELMORA_CHROMIUM overrides) headless through the front end's
// playwright-core over the in-page back end. A slide switch goes back and forth between the first
// two slides (the small deck gets a second slide for it); stepping forward through the big deck,
// which also mounts each thumbnail that scrolls into view, is shown on its own without a limit.
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { createRequire } from "node:module";
import { extname, join, normalize, resolve } from "node:path";

const root = resolve(import.meta.dirname, "..", "..");
const dist = join(root, "frontend", "dist");
const require = createRequire(join(root, "frontend", "package.json"));
const { chromium } = require("playwright-core");
const runs = Number(process.argv[2] ?? 3);

const TYPES = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".svg": "image/svg+xml" };
const server = createServer(async (req, res) => {
  const path = decodeURIComponent(new URL(req.url ?? "/", "http://x").pathname);
  const file = normalize(join(dist, path === "/" ? "index.html" : path));
  let body;
  try {
    body = await readFile(file);
  } catch {
    res.writeHead(404).end();
    return;
  }
  res.writeHead(200, { "Content-Type": TYPES[extname(file)] ?? "application/octet-stream" });
  res.end(body);
});
await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
const url = `http://127.0.0.1:${server.address().port}/`;

const style = (over = {}) => ({
  fill: null, stroke: null, strokeWidthPt: 0, opacity: 1, textColor: "#f1f5f9", fontFamily: null,
  fontSizePt: 20, bold: false, italic: false, align: "left", cornerRadiusPt: 0, ...over,
});
const element = (id, kind, x, y, w, h, z, extra = {}) => ({
  id, kind, xPt: x, yPt: y, widthPt: w, heightPt: h, rotationDeg: 0, zIndex: z, text: null, shape: null,
  imageDataUrl: null, table: null, chart: null, style: style(extra.style), ...extra, ...(extra.style ? { style: style(extra.style) } : {}),
});
function slide(i) {
  return {
    id: `slide-${i}`, title: `Slayt ${i + 1}`, layout: "content", background: null, transition: "fade", hidden: false,
    notes: `Slayt ${i + 1} için konuşma notları: hedefler, riskler ve sonraki adımlar.`,
    elements: [
      element(`t-${i}`, "textBox", 64, 48, 832, 64, 1, { text: `Slayt ${i + 1} Başlığı`, style: { fontSizePt: 34, bold: true } }),
      element(`b-${i}`, "textBox", 64, 136, 420, 260, 2, { text: "• Ana fikir 1\n• Ana fikir 2\n• Ana fikir 3" }),
      element(`s-${i}`, "shape", 520, 140, 170, 160, 3, { shape: "star", text: "Şekil", style: { fill: "#122640", stroke: "#38bdf8", strokeWidthPt: 2 } }),
      element(`c-${i}`, "chart", 520, 320, 360, 180, 4, { chart: { kind: "bar", title: "Çeyrek", labels: ["Q1", "Q2", "Q3", "Q4"], values: [42, 68, 84, 112] } }),
      element(`g-${i}`, "table", 64, 410, 420, 100, 5, { table: [["A", "B", "C"], ["1", "2", "3"]] }),
    ],
  };
}
function deck(count) {
  return {
    metadata: { title: `Bench ${count}`, author: "", subject: "", keywords: "", createdAt: null, modifiedAt: null, language: "tr" },
    aspect: "widescreen16x9", widthPt: 960, heightPt: 540,
    theme: { name: "Deep Sea Glass", background: "#0b192c", surface: "#122640", primary: "#38bdf8", accent: "#2dd4bf", textPrimary: "#f1f5f9", textMuted: "#94a3b8", fontHeading: "Inter, -apple-system, sans-serif", fontBody: "Inter, -apple-system, sans-serif" },
    showSlideNumbers: true, footerText: "Velmora", slides: Array.from({ length: count }, (_, i) => slide(i)), passthrough: [],
  };
}

const browser = await chromium.launch({
  executablePath: process.env.VELMORA_CHROMIUM ?? "/usr/bin/chromium",
  headless: true,
  args: ["--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-background-networking"],
});

/** Main-thread milliseconds spent by `act`, waiting for two frames afterwards. */
async function timed(page, cdp, act) {
  const read = async () => (await cdp.send("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value;
  await page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok))));
  const before = await read();
  await act();
  await page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok))));
  return ((await read()) - before) * 1000;
}

async function measure(count) {
  const page = await browser.newPage({ viewport: { width: 1380, height: 880 } });
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Performance.enable", { timeDomain: "threadTicks" });
  await page.goto(url);
  await page.waitForSelector('.vm-shell[data-initialized="true"]');
  const path = `/bench/deck-${count}.pptx`;
  await page.evaluate(([p, d]) => {
    window.__vmTest.seedFile(p, "pptx", { kind: "slides", payload: d });
    window.__vmTest.queueOpenDialog(p);
  }, [path, deck(count)]);
  const open = await timed(page, cdp, async () => {
    await page.click('[data-testid="home-open-btn"]');
    await page.waitForSelector('[data-testid="slides-active-canvas"] [data-testid="slide-el-c-0"]');
  });

  const box = await page.locator('[data-testid="slide-el-s-0"]').boundingBox();
  await page.mouse.move(box.x + 20, box.y + 20);
  await page.mouse.down();
  await page.mouse.move(box.x + 21, box.y + 21);
  const steps = 20;
  const drag = (await timed(page, cdp, async () => {
    for (let i = 0; i < steps; i++) await page.mouse.move(box.x + 22 + i * 3, box.y + 21 + i);
  })) / steps;
  await page.mouse.up();

  await page.click("#vm-slide-notes-input");
  const keys = 20;
  const note = (await timed(page, cdp, () => page.keyboard.type("abcdefghijklmnopqrst"))) / keys;

  await page.click('[data-testid="slides-active-canvas"]', { position: { x: 2, y: 2 } });
  if (count === 1) await page.click('[data-testid="slides-new-slide-btn"]');
  const switches = 10;
  const sw = (await timed(page, cdp, async () => {
    for (let i = 0; i < switches; i++) await page.keyboard.press(i % 2 === 0 ? "PageDown" : "PageUp");
  })) / switches;
  const step = (await timed(page, cdp, async () => {
    for (let i = 0; i < switches; i++) await page.keyboard.press("PageDown");
  })) / switches;

  await page.keyboard.press("Home");
  await page.click('[data-testid="slides-present-btn"]');
  await page.waitForSelector('[data-testid="slides-presenter-overlay"]');
  const present = (await timed(page, cdp, async () => {
    for (let i = 0; i < switches; i++) await page.keyboard.press(i % 2 === 0 ? "ArrowRight" : "ArrowLeft");
  })) / switches;
  await page.keyboard.press("Escape");

  await page.keyboard.press("Control+f");
  await page.waitForSelector('[data-testid="slides-find-input"]');
  const find = (await timed(page, cdp, () => page.keyboard.type("slayt fikir"))) / "slayt fikir".length;
  await page.close();
  return { open, drag, note, sw, step, present, find };
}

/** Main-thread milliseconds of the HTML deck download and of the Markdown outline download. */
async function measureExports(count) {
  const page = await browser.newPage({ viewport: { width: 1380, height: 880 }, acceptDownloads: true });
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Performance.enable", { timeDomain: "threadTicks" });
  await page.goto(url);
  await page.waitForSelector('.vm-shell[data-initialized="true"]');
  const path = `/bench/export-${count}.pptx`;
  await page.evaluate(([p, d]) => {
    window.__vmTest.seedFile(p, "pptx", { kind: "slides", payload: d });
    window.__vmTest.queueOpenDialog(p);
  }, [path, deck(count)]);
  await page.click('[data-testid="home-open-btn"]');
  await page.waitForSelector('[data-testid="slides-active-canvas"] [data-testid="slide-el-c-0"]');
  const html = await timed(page, cdp, () => page.click('[data-testid="slides-export-html-btn"]'));
  await page.click('[data-testid="ribbon-tab-slideshow"]');
  const outline = await timed(page, cdp, () => page.click('[data-testid="slides-export-md-btn"]'));
  await page.close();
  return { html, outline };
}

const keepBest = (b, m) => (b === null ? m : Object.fromEntries(Object.keys(m).map((k) => [k, Math.min(b[k], m[k])])));
const best = { 1: null, 200: null };
const exportsBest = { 200: null, 2000: null };
for (let r = 0; r < runs; r++) {
  for (const count of [1, 200]) best[count] = keepBest(best[count], await measure(count));
  for (const count of [200, 2000]) exportsBest[count] = keepBest(exportsBest[count], await measureExports(count));
}
await browser.close();
server.close();

const rows = [
  ["open to first stage paint", "open", 3],
  ["drag step", "drag", 1.5],
  ["notes keystroke", "note", 1.5],
  ["slide switch", "sw", 1.5],
  ["slide-show step", "present", 1.5],
  ["find keystroke", "find", 2],
];
console.log(`best of ${runs} runs, main-thread ms per action`);
console.log("action".padEnd(28), "1 slide".padStart(10), "200 slides".padStart(12), "ratio".padStart(8), "limit".padStart(7));
let failed = false;
for (const [name, key, limit] of rows) {
  const a = best[1][key];
  const b = best[200][key];
  const ratio = b / a;
  if (ratio > limit) failed = true;
  console.log(name.padEnd(28), a.toFixed(2).padStart(10), b.toFixed(2).padStart(12), ratio.toFixed(2).padStart(8), `${limit}x`.padStart(7));
}
console.log("slide step (200 slides, forward)".padEnd(28), best[200].step.toFixed(2).padStart(23));
console.log("export".padEnd(28), "200 slides".padStart(10), "2000 slides".padStart(12), "ratio".padStart(8), "limit".padStart(7));
for (const [name, key] of [["HTML deck download", "html"], ["Markdown outline download", "outline"]]) {
  const a = exportsBest[200][key];
  const b = exportsBest[2000][key];
  const ratio = b / a;
  if (ratio > 12) failed = true;
  console.log(name.padEnd(28), a.toFixed(2).padStart(10), b.toFixed(2).padStart(12), ratio.toFixed(2).padStart(8), "12x".padStart(7));
}
process.exitCode = failed ? 1 : 0;
