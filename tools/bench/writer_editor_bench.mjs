#!/usr/bin/env node
// Text editor bench: main-thread time per typed character in a 300-page document against a
// 1-page one (also with the outline and the find bar open), and the time to open the 300-page
// document against the browser laying out the same text as static HTML; and the review tools' whole-
// document work (Accept All, the statistics dialog) on 300 pages against 30.
//
//   cd frontend && npm run build && node ../tools/bench/writer_editor_bench.mjs
//
// Drives Debian's Chromium (VELMORA_CHROMIUM overrides) over the in-page back end; prints one
// line per figure and the ratios the editor is held to (typing at most 2x, with the main thread's
// processor time beside its task time, opening at most 3x, Accept
// All and statistics at most 12x), and the Markdown paste reader on 1 MB of hostile text against 1 MB
// of plain paragraphs (at most 2x). BENCH_ONLY=review runs only the review figures, BENCH_ONLY=markdown
// only the Markdown reader, BENCH_ONLY=typing only the typing and opening figures, BENCH_ONLY=table only
// Text → Table on 100,000 lines (BENCH_LINES changes the count), BENCH_ONLY=text only the opening of
// a 200,000-line text file, typing in it afterwards and drawing it for printing (BENCH_TEXT_LINES
// changes the count).
import { startBench } from "./bench_page.mjs";
import { markdownFigures } from "./writer_markdown_figures.mjs";

// A seeded document: paragraphs of 35 words, a heading every 10 paragraphs, some bold and links.
function seeded(words, seed = 7, tracked = false) {
  let s = seed;
  const rnd = () => ((s = (s * 1103515245 + 12345) >>> 0) / 4294967296);
  const vocab = "lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor incididunt ut labore et dolore magna aliqua rapor bütçe çeyrek gelir gider ışık".split(" ");
  const marks = (over = {}) => ({ bold: false, italic: false, underline: false, strike: false, code: false, superscript: false, subscript: false, revision: null, fontFamily: null, fontSizePt: null, color: null, highlight: null, ...over });
  const sentence = (n) => Array.from({ length: n }, () => vocab[Math.floor(rnd() * vocab.length)]).join(" ");
  const blocks = [];
  let count = 0;
  let i = 0;
  while (count < words) {
    if (i % 10 === 0) {
      blocks.push({ type: "heading", level: 1 + (i % 3), align: "left", runs: [{ type: "text", text: `Bölüm ${i / 10 + 1} ${sentence(3)}`, marks: marks() }] });
      count += 5;
    }
    blocks.push({
      type: "paragraph",
      align: "left",
      runs: [
        { type: "text", text: `${sentence(20)} `, marks: marks() },
        { type: "text", text: sentence(5), marks: marks({ bold: true }) },
        { type: "text", text: ` ${sentence(8)} `, marks: marks(tracked && i % 4 === 1 ? { revision: i % 8 === 1 ? "ins" : "del" } : {}) },
        { type: "link", text: "kaynak", href: "https://example.test", marks: marks() },
        { type: "text", text: ".", marks: marks() },
      ],
    });
    count += 35;
    i++;
  }
  return {
    kind: "writer",
    payload: {
      metadata: { title: "Bench", author: "", subject: "", keywords: "", createdAt: null, modifiedAt: null, language: "tr" },
      pageSetup: { size: "a4", widthPt: 595.28, heightPt: 841.89, landscape: false, margins: { topPt: 72, bottomPt: 72, leftPt: 72, rightPt: 72 }, watermark: null, columns: 1 },
      header: { left: "", center: "", right: "", showPageNumber: false },
      footer: { left: "", center: "", right: "", showPageNumber: true },
      blocks,
      comments: [],
      passthrough: [],
    },
  };
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

async function openDocument(page, doc, name) {
  await page.evaluate(([d, n]) => {
    window.__vmTest.seedFile(`/bench/${n}`, "docx", d);
    window.__vmTest.queueOpenDialog(`/bench/${n}`);
  }, [doc, name]);
  const started = Date.now();
  await page.click('[data-testid="titlebar-open-btn"]');
  await page.waitForFunction((n) => document.querySelectorAll(".ProseMirror > *").length >= n, doc.payload.blocks.length, { timeout: 120_000 });
  await page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok))));
  return Date.now() - started;
}

async function taskDuration(cdp, name = "TaskDuration") {
  const { metrics } = await cdp.send("Performance.getMetrics");
  return metrics.find((m) => m.name === name).value;
}

/**
 * Main-thread seconds per typed character over 300 characters, median of 5 runs: the time its
 * tasks took, and the processor time the thread used (`cpu`), which other load on the machine
 * stretches far less.
 */
async function perChar(page, cdp) {
  const runs = [];
  const cpu = [];
  for (let r = 0; r < 5; r++) {
    await page.click(".ProseMirror > p:nth-of-type(3)");
    await page.keyboard.press("End");
    const before = await taskDuration(cdp);
    const cpuBefore = await taskDuration(cdp, "ThreadTime");
    for (let i = 0; i < 300; i++) await page.keyboard.type(i % 6 === 5 ? " " : "a");
    await page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => setTimeout(ok, 0))));
    runs.push(((await taskDuration(cdp)) - before) / 300);
    cpu.push(((await taskDuration(cdp, "ThreadTime")) - cpuBefore) / 300);
  }
  return { task: median(runs), cpu: median(cpu) };
}

async function staticLayout(page, doc) {
  return page.evaluate((blocks) => {
    const html = blocks
      .map((b) => {
        const text = b.runs.map((r) => (r.marks.bold ? `<strong>${r.text}</strong>` : r.type === "link" ? `<a href="${r.href}">${r.text}</a>` : r.text)).join("");
        return b.type === "heading" ? `<h${Math.min(3, b.level)}>${text}</h${Math.min(3, b.level)}>` : `<p>${text}</p>`;
      })
      .join("");
    // Plain elements, none of the editor's classes: the browser's ordinary layout of the text.
    const host = document.createElement("div");
    host.style.cssText = "position:absolute;left:0;top:0;width:650px;font-size:15px;line-height:1.65";
    const started = performance.now();
    host.innerHTML = html;
    document.body.appendChild(host);
    void host.offsetHeight;
    const elapsed = performance.now() - started;
    host.remove();
    return elapsed;
  }, doc.payload.blocks);
}

/** Main-thread milliseconds of one action, until the page has drawn after it. */
async function mainThreadMs(page, cdp, act, done) {
  const before = await taskDuration(cdp);
  await act();
  await page.waitForFunction(done, null, { timeout: 120_000 });
  await page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => setTimeout(ok, 0))));
  return ((await taskDuration(cdp)) - before) * 1000;
}

/** Accept All and the statistics dialog (Mod+Shift+C) on a document with tracked runs; medians of 3. */
async function reviewFigures(browser, url, label, words) {
  const doc = seeded(words, 7, true);
  const accept = [];
  const stats = [];
  for (let r = 0; r < 3; r++) {
    const page = await browser.newPage({ viewport: { width: 1380, height: 880 } });
    await page.goto(url);
    await page.waitForSelector('.vm-shell[data-initialized="true"]');
    const cdp = await page.context().newCDPSession(page);
    await cdp.send("Performance.enable");
    await openDocument(page, doc, `${label} ${r}.docx`);
    await page.click(".ProseMirror > p:nth-of-type(2)");
    stats.push(
      await mainThreadMs(page, cdp, () => page.keyboard.press("Control+Shift+C"), () => document.querySelector('[data-testid="writer-stats-keywords"]') !== null),
    );
    await page.keyboard.press("Escape");
    await page.click('[data-testid="ribbon-tab-review"]');
    accept.push(
      await mainThreadMs(page, cdp, () => page.click('[data-testid="writer-accept-all-btn"]'), () => document.querySelector(".ProseMirror ins, .ProseMirror del") === null),
    );
    await page.close();
  }
  const figures = { blocks: doc.payload.blocks.length, accept: median(accept), stats: median(stats) };
  console.log(`${label}: ${figures.blocks} blocks; Accept All ${figures.accept.toFixed(1)} ms; statistics dialog ${figures.stats.toFixed(1)} ms (main thread)`);
  return figures;
}

/** From now on the page keeps its longest main-thread task and its longest gap between frames. */
async function watchTasks(page) {
  await page.evaluate(() => {
    window.__longest = 0;
    window.__gap = 0;
    window.__tasks = [];
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) {
        window.__longest = Math.max(window.__longest, e.duration);
        window.__tasks.push([e.startTime, e.duration]);
      }
    }).observe({ type: "longtask" });
    let last = performance.now();
    const beat = () => {
      const now = performance.now();
      window.__gap = Math.max(window.__gap, now - last);
      last = now;
      requestAnimationFrame(beat);
    };
    requestAnimationFrame(beat);
  });
}

const taskFigures = (page) => page.evaluate(() => ({ longest: window.__longest, gap: window.__gap }));

/**
 * Text → Table on `lines` delimited lines: the wall time until the last row shows, and the longest
 * main-thread task and frame gap on the way (the page answers between slices).
 */
async function textToTableFigures(browser, url, lines) {
  const page = await browser.newPage({ viewport: { width: 1380, height: 880 } });
  await page.goto(url);
  await page.waitForSelector('.vm-shell[data-initialized="true"]');
  const doc = seeded(350);
  const marks = doc.payload.blocks[0].runs[0].marks;
  const runs = [];
  for (let i = 0; i < lines; i++) {
    if (i > 0) runs.push({ type: "lineBreak" });
    runs.push({ type: "text", text: `Ad ${i};${i * 3};x${i}`, marks });
  }
  doc.payload.blocks = [{ type: "paragraph", align: "left", runs }];
  await openDocument(page, doc, "lines.docx");
  await page.click(".ProseMirror p");
  await page.keyboard.press("Control+a");
  await page.click('[data-testid="ribbon-tab-insert"]');
  await watchTasks(page);
  const clickAt = await page.evaluate(() => performance.now());
  const started = Date.now();
  await page.click('[data-testid="writer-text-to-table-btn"]');
  const clicked = await page.evaluate(() => performance.now());
  // Counted on the table body: matching every row and cell of the page at each poll was itself a
  // task of a quarter second at 100,000 rows, counted as the page's own.
  await page.waitForFunction((n) => (document.querySelector(".ProseMirror table > tbody")?.childElementCount ?? 0) >= n, lines, { timeout: 1_200_000, polling: 1000 });
  const wall = Date.now() - started;
  const { longest, gap } = await taskFigures(page);
  // The click's tasks (the mouse press on the button, which with 100,000 lines selected costs the
  // browser a repaint of the selection, and the release that replaces the text with the first
  // rows) apart from the slices that follow.
  const tasks = await page.evaluate(() => window.__tasks);
  const longestOf = (list) => Math.max(0, ...list.map(([, d]) => d));
  const click = longestOf(tasks.filter(([start]) => start >= clickAt && start < clicked));
  const after = longestOf(tasks.filter(([start]) => start >= clicked));
  console.log(
    `Text → Table, ${lines} lines: ${wall} ms until the last row shows; longest task ${longest.toFixed(0)} ms ` +
      `(in the click ${click.toFixed(0)} ms, after it ${after.toFixed(0)} ms), longest frame gap ${gap.toFixed(0)} ms`,
  );
  await page.close();
}

/**
 * A plain-text file of `lines` lines (one paragraph each, every run with its full marks record, as the
 * back end sends it): the wall time until its first lines show and until the last one does, and the
 * longest main-thread task and frame gap on the way.
 */
async function longTextFigures(browser, url, lines) {
  const page = await browser.newPage({ viewport: { width: 1380, height: 880 } });
  await page.goto(url);
  await page.waitForSelector('.vm-shell[data-initialized="true"]');
  const doc = seeded(350);
  const marks = doc.payload.blocks[0].runs[0].marks;
  doc.payload.blocks = Array.from({ length: lines }, (_, i) => ({
    type: "paragraph",
    align: "left",
    runs: [{ type: "text", text: `Satır ${i} lorem ipsum dolor sit amet metin`, marks }],
  }));
  await page.evaluate((d) => {
    window.__vmTest.seedFile("/bench/long.txt", "plainText", d);
    window.__vmTest.queueOpenDialog("/bench/long.txt");
  }, doc);
  await watchTasks(page);
  const started = Date.now();
  await page.click('[data-testid="titlebar-open-btn"]');
  await page.waitForFunction(() => document.querySelector(".ProseMirror > p") !== null, null, { timeout: 600_000, polling: 50 });
  const first = Date.now() - started;
  await page.waitForFunction((n) => document.querySelectorAll(".ProseMirror > p").length >= n, lines, { timeout: 600_000, polling: 500 });
  const all = Date.now() - started;
  const { longest, gap } = await taskFigures(page);
  // Then 20 keys typed into a line in view: main-thread time a key, median.
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Performance.enable");
  await page.click(".ProseMirror > p:nth-of-type(3)");
  await page.keyboard.press("End");
  const keys = [];
  for (let i = 0; i < 20; i++) {
    keys.push(await mainThreadMs(page, cdp, () => page.keyboard.type("a"), () => true));
  }
  // Printing draws every line whole, and afterwards only those near the view again.
  const printEvent = (name) =>
    page.evaluate((n) => {
      const started = performance.now();
      window.dispatchEvent(new Event(n));
      return performance.now() - started;
    }, name);
  const before = await printEvent("beforeprint");
  const after = await printEvent("afterprint");
  console.log(
    `text file of ${lines} lines: first lines show after ${first} ms, the last after ${all} ms; longest task ${longest.toFixed(0)} ms, ` +
      `longest frame gap ${gap.toFixed(0)} ms; typing afterwards ${median(keys).toFixed(0)} ms a key; ` +
      `drawn whole for printing in ${before.toFixed(0)} ms, back after it in ${after.toFixed(0)} ms`,
  );
  await page.close();
}

async function main() {
  // The Markdown paste reader runs in Node: hostile text at most 2x plain paragraphs.
  const only = process.env.BENCH_ONLY;
  if (only !== "typing" && only !== "table" && only !== "text") await markdownFigures();
  if (only === "markdown") return;
  const bench = await startBench();
  const { url, browser } = bench;
  if (only === undefined || only === "table") await textToTableFigures(browser, url, Number(process.env.BENCH_LINES ?? 100_000));
  if (only === undefined || only === "text") await longTextFigures(browser, url, Number(process.env.BENCH_TEXT_LINES ?? 200_000));
  if (only === "table" || only === "text") {
    await bench.close();
    return;
  }
  if (only !== "typing") {
    const review30 = await reviewFigures(browser, url, "30 pages", 10_500);
    const review300 = await reviewFigures(browser, url, "300 pages", 105_000);
    console.log(`Accept All ratio 300/30 pages: ${(review300.accept / review30.accept).toFixed(2)}x (limit 12x)`);
    console.log(`statistics dialog ratio 300/30 pages: ${(review300.stats / review30.stats).toFixed(2)}x (limit 12x)`);
  }
  if (only === "review") {
    await bench.close();
    return;
  }
  const results = {};
  const small = seeded(350);
  const large = seeded(Number(process.env.BENCH_WORDS ?? 105_000));
  for (const [label, doc] of [["1 page", small], ["300 pages", large]]) {
    const page = await browser.newPage({ viewport: { width: 1380, height: 880 } });
    await page.goto(url);
    await page.waitForSelector('.vm-shell[data-initialized="true"]');
    page.on("crash", () => console.log("page crashed"));
    page.on("pageerror", (e) => console.log("page error", String(e)));
    const cdp = await page.context().newCDPSession(page);
    await cdp.send("Performance.enable");
    const open = await openDocument(page, doc, `${label}.docx`);
    const plain = await perChar(page, cdp);
    // The outline shows by default; open the find bar with a query that matches often.
    await page.click('[data-testid="writer-find-toggle"]');
    await page.fill('[data-testid="writer-find-input"]', "lorem");
    const withPanels = await perChar(page, cdp);
    const layout = label === "300 pages" ? await staticLayout(page, doc) : null;
    results[label] = { open, plain, withPanels, layout };
    const ms = (t) => `${(t.task * 1000).toFixed(2)} ms/char (cpu ${(t.cpu * 1000).toFixed(2)})`;
    console.log(
      `${label}: ${doc.payload.blocks.length} blocks; open ${open} ms; ` +
        `typing ${ms(plain)}, with outline and find ${ms(withPanels)}` +
        (layout !== null ? `; static HTML layout ${layout.toFixed(0)} ms` : ""),
    );
    await page.close();
  }
  const a = results["1 page"];
  const b = results["300 pages"];
  const ratio = (x, y) => `${(x.task / y.task).toFixed(2)}x (cpu ${(x.cpu / y.cpu).toFixed(2)}x)`;
  console.log(`typing ratio 300/1 page: ${ratio(b.plain, a.plain)} (limit 2x)`);
  console.log(`typing ratio with outline and find: ${ratio(b.withPanels, a.withPanels)} (limit 2x)`);
  console.log(`open / static layout: ${(b.open / b.layout).toFixed(2)}x (limit 3x)`);
  await bench.close();
}

await main();
