// The one-file HTML deck opened from a file in headless Chromium: a hostile deck makes no request,
// raises no error or dialog and shows its texts literally; keys, counter and notes work.
import { createServer, type Server } from "node:http";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, expect, test } from "vitest";
import type { Browser } from "playwright-core";
import type { Presentation } from "../src/model";
import { deepSeaTheme } from "../src/model";
import { buildHtmlDeck } from "../src/slides/export/html_deck";
import { fullStyle } from "../src/slides/ops/insert";
import { launchBrowser } from "./harness";

let browser: Browser;
let server: Server;
let port = 0;
let hits: string[] = [];
const dir = mkdtempSync(join(tmpdir(), "velmora-deck-"));

beforeAll(async () => {
  browser = await launchBrowser();
  server = createServer((req, res) => {
    hits.push(req.url ?? "");
    res.writeHead(200, { "Content-Type": "image/png" }).end();
  });
  await new Promise<void>((ok) => server.listen(0, "127.0.0.1", ok));
  port = (server.address() as { port: number }).port;
});

afterAll(async () => {
  await browser?.close();
  await new Promise<void>((ok) => server.close(() => ok()));
  rmSync(dir, { recursive: true, force: true });
});

const EVIL = `<img src=x onerror=alert(1)>"'</script><script>alert(2)</script> مرحبا 😀`;

function hostileDeck(): Presentation {
  const url = `url(http://127.0.0.1:${port}/bg.png)`;
  const element = (id: string, more: Record<string, unknown>) => ({
    id,
    kind: "textBox" as const,
    xPt: 40,
    yPt: 40,
    widthPt: 400,
    heightPt: 120,
    rotationDeg: 0,
    zIndex: 1,
    text: EVIL,
    shape: null,
    imageDataUrl: null,
    table: null,
    chart: null,
    style: fullStyle({ fill: url, stroke: url, textColor: `red;background:${url}` }),
    ...more,
  });
  const slide = (id: string, notes: string, background: string | null, elements: ReturnType<typeof element>[]) => ({
    id,
    title: EVIL,
    layout: "content",
    background,
    elements,
    notes,
    transition: "fade" as const,
    hidden: false,
  });
  return {
    metadata: { title: EVIL, author: "", subject: "", keywords: "", createdAt: null, modifiedAt: null, language: null },
    aspect: "widescreen16x9",
    widthPt: 960,
    heightPt: 540,
    theme: { ...deepSeaTheme(), accent: url },
    showSlideNumbers: true,
    footerText: EVIL,
    slides: [
      slide("a", EVIL, url, [
        element("t", {}),
        element("i1", { kind: "image", imageDataUrl: `http://127.0.0.1:${port}/pic.png` }),
        element("i2", { kind: "image", imageDataUrl: "javascript:alert(3)" }),
        element("s", { kind: "shape", shape: "star" }),
        element("c", { kind: "chart", chart: { kind: "bar", title: EVIL, labels: [EVIL], values: [1, 2] } }),
        element("g", { kind: "table", table: [[EVIL, "b"], ["c"]] }),
      ]),
      slide("b", "", `linear-gradient(90deg, #000 0%, ${url} 100%)`, []),
      slide("c", "", null, []),
    ],
    passthrough: [],
  };
}

test("a hostile deck stays offline and inert, and plays", async () => {
  hits = [];
  const file = join(dir, "deck.html");
  writeFileSync(file, buildHtmlDeck(hostileDeck()));
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  const requests: string[] = [];
  const problems: string[] = [];
  page.on("request", (r) => {
    if (!r.url().startsWith("file:") && !r.url().startsWith("data:")) requests.push(r.url());
  });
  page.on("pageerror", (e) => problems.push(String(e)));
  page.on("dialog", (d) => {
    problems.push(`dialog ${d.message()}`);
    void d.dismiss();
  });
  await page.goto(`file://${file}`);
  // Let style and paint run, so that any picture the deck asked for would have been requested.
  await page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok))));
  await page.waitForLoadState("networkidle");

  expect(await page.title()).toBe(`${EVIL} — Diapreo`);
  const first = page.locator(".slide.active");
  expect(await first.locator("div", { hasText: "مرحبا" }).first().textContent()).toContain(EVIL);
  expect(await page.locator("img").count()).toBe(0);
  expect(await page.textContent("#counter")).toBe("1 / 3");

  await page.keyboard.press("n");
  expect(await page.textContent("#notes")).toBe(EVIL);
  expect(await page.isVisible("#notes")).toBe(true);
  await page.keyboard.press("ArrowRight");
  expect(await page.textContent("#counter")).toBe("2 / 3");
  expect(await page.textContent("#notes")).toBe("(Bu slayt için konuşmacı notu yok)");
  await page.keyboard.press("End");
  expect(await page.textContent("#counter")).toBe("3 / 3");
  await page.click("#prev");
  expect(await page.textContent("#counter")).toBe("2 / 3");
  await page.keyboard.press("Home");
  expect(await page.textContent("#counter")).toBe("1 / 3");
  const scale = await page.$eval("#stage", (e) => (e as HTMLElement).style.transform);
  expect(scale).toMatch(/^scale\(1(\.\d+)?\)$/);

  expect(requests).toEqual([]);
  expect(hits).toEqual([]);
  expect(problems).toEqual([]);
  await page.close();
});

test("bulleted and numbered lines show their labels before them, deeper levels further in", async () => {
  const deck = hostileDeck();
  const box = {
    ...deck.slides[0].elements[0],
    text: "Alpha point\nBeta detail\nFirst step",
    style: fullStyle({ textColor: "#ffffff", fontSizePt: 24 }),
    paragraphs: [
      { level: 0, bullet: "•", numbering: null },
      { level: 1, bullet: "–", numbering: null },
      { level: 0, bullet: null, numbering: "arabicPeriod" },
    ],
  };
  const file = join(dir, "bullets.html");
  writeFileSync(file, buildHtmlDeck({ ...deck, slides: [{ ...deck.slides[2], elements: [box] }] }));
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  await page.goto(`file://${file}`);
  const rows = await page.$$eval(".slide.active .vm-bullet", (els) =>
    els.map((e) => {
      const line = e.parentElement!.getBoundingClientRect();
      const text = document.createRange();
      text.selectNodeContents(e.parentElement!.lastChild!);
      return { label: e.textContent, labelLeft: Math.round(e.getBoundingClientRect().left), textLeft: Math.round(text.getBoundingClientRect().left), top: Math.round(line.top) };
    }),
  );
  expect(rows.map((r) => r.label)).toEqual(["•", "–", "1."]);
  for (const r of rows) expect(r.textLeft).toBeGreaterThan(r.labelLeft);
  expect(rows[1].labelLeft).toBeGreaterThan(rows[0].labelLeft);
  expect(rows[2].labelLeft).toBe(rows[0].labelLeft);
  expect(new Set(rows.map((r) => r.top)).size).toBe(3);
  await page.close();
});

test("words show in their own looks, a safe link links, and a cropped picture shows what is left of it", async () => {
  const deck = hostileDeck();
  const base = deck.slides[0].elements[0];
  const words = {
    ...base,
    text: "Plain Large Crimson Heavy Linked Bad",
    style: fullStyle({ textColor: "#000000", fontSizePt: 20 }),
    textMarks: [
      { start: 6, end: 11, highlight: "", fontSizePt: 36 },
      { start: 12, end: 19, highlight: "", color: "#c00000" },
      { start: 20, end: 25, highlight: "", bold: true, italic: true },
      { start: 26, end: 32, highlight: "", link: "https://example.org/velmora" },
      { start: 33, end: 36, highlight: "", link: "javascript:alert(4)" },
    ],
  };
  // A picture red on its left half and blue on its right, its right half cut away.
  const canvas = { width: 40, height: 20 };
  const png = await (async () => {
    const page = await browser.newPage();
    const url = await page.evaluate(({ width, height }) => {
      const c = document.createElement("canvas");
      c.width = width;
      c.height = height;
      const g = c.getContext("2d")!;
      g.fillStyle = "#ff0000";
      g.fillRect(0, 0, width / 2, height);
      g.fillStyle = "#0000ff";
      g.fillRect(width / 2, 0, width / 2, height);
      return c.toDataURL("image/png");
    }, canvas);
    await page.close();
    return url;
  })();
  const picture = { ...base, id: "p", kind: "image" as const, text: null, imageDataUrl: png, xPt: 500, yPt: 200, widthPt: 200, heightPt: 200, crop: { left: 0, top: 0, right: 0.5, bottom: 0 } };
  const file = join(dir, "looks.html");
  writeFileSync(file, buildHtmlDeck({ ...deck, slides: [{ ...deck.slides[2], elements: [words, picture] }] }));
  const page = await browser.newPage({ viewport: { width: 960, height: 540 } });
  const problems: string[] = [];
  page.on("dialog", (d) => {
    problems.push(`dialog ${d.message()}`);
    void d.dismiss();
  });
  await page.goto(`file://${file}`);
  const look = (word: string) =>
    page.evaluate((w) => {
      const walker = document.createTreeWalker(document.querySelector(".slide.active")!, NodeFilter.SHOW_TEXT);
      for (let n = walker.nextNode(); n; n = walker.nextNode()) {
        if (!n.textContent!.includes(w)) continue;
        const e = n.parentElement!;
        const s = getComputedStyle(e);
        const a = e.closest("a");
        return `${parseFloat(s.fontSize) / parseFloat(getComputedStyle(e.closest("div")!).fontSize)} ${s.fontWeight} ${s.fontStyle} ${s.color} ${a ? a.getAttribute("href") : "-"}`;
      }
      return "missing";
    }, word);
  const want: [string, string][] = [
    ["Large", "1.8 400 normal rgb(0, 0, 0) -"],
    ["Crimson", "1 400 normal rgb(192, 0, 0) -"],
    ["Heavy", "1 700 italic rgb(0, 0, 0) -"],
    ["Linked", "1 400 normal rgb(0, 0, 0) https://example.org/velmora"],
    ["Bad", "1 400 normal rgb(0, 0, 0) -"],
  ];
  for (const [word, expected] of want) expect(await look(word), word).toBe(expected);
  // Across the frame only the picture's red half shows.
  // The slide fades in as it opens: its colours are read once it stands whole.
  await page.waitForFunction(() => document.getAnimations().every((a) => a.playState === "finished"));
  const frame = await page.locator(".slide.active img").evaluate((img) => img.parentElement!.getBoundingClientRect().toJSON());
  const shot = await page.screenshot({ clip: { x: frame.x + 4, y: frame.y + frame.height / 2, width: frame.width - 8, height: 1 } });
  const pixels = await (async () => {
    const p = await browser.newPage();
    const rgb = await p.evaluate(async (b64) => {
      const img = new Image();
      img.src = `data:image/png;base64,${b64}`;
      await img.decode();
      const c = document.createElement("canvas");
      c.width = img.width;
      c.height = img.height;
      const g = c.getContext("2d")!;
      g.drawImage(img, 0, 0);
      const d = g.getImageData(0, 0, img.width, 1).data;
      const out: number[][] = [];
      for (let x = 0; x < img.width; x += 8) out.push([d[4 * x], d[4 * x + 2]]);
      return out;
    }, shot.toString("base64"));
    await p.close();
    return rgb;
  })();
  expect(pixels.length).toBeGreaterThan(4);
  for (const [r, b] of pixels) expect(r > 200 && b < 60, `${r} ${b}`).toBe(true);
  expect(problems).toEqual([]);
  await page.close();
});
