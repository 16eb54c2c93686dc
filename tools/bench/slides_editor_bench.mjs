#!/usr/bin/env node
// Main-thread time of the slide editor's frequent actions on a small and a 200-slide deck, in one
// run: open to the first stage paint, one drag step, one notes keystroke, one slide switch, one
// slide-show step and one keystroke in the find bar; and the one-file HTML deck and the Markdown
// outline of a 2,000-slide deck against a 200-slide one. The time is the browser's own counter
// (CDP Performance.getMetrics "TaskDuration") before and after each action, so it holds script,
// style, layout and paint on the page's main thread.
//
//   npm --prefix frontend run build && node tools/bench/slides_editor_bench.mjs [RUNS] [ROUNDS]
//
// Drives Debian's Chromium (VELMORA_CHROMIUM overrides) headless through the front end's
// playwright-core over the in-page back end. The small deck has one slide; for slide switches and
// slide-show steps it has three slides made like the big deck's, so that both sides go back and
// forth between the same kind of slides, each with a next slide to preview, and the ratio shows the
// deck's size alone. Both decks are open at once and their samples alternate (ROUNDS samples of each
// action a run), so that a busy machine weighs on both alike. Each row shows the best sample of each
// side and two ratios: of the bests, and the median of the ratios of samples taken in turn, which
// holds steady on a loaded machine; the limit applies to the second. Stepping forward through the
// big deck, which also mounts each thumbnail that scrolls into view, is shown on its own.
import { startBench } from "./bench_page.mjs";

const runs = Number(process.argv[2] ?? 3);

const bench = await startBench();
const { url, browser } = bench;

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


/** Main-thread milliseconds spent by `act`, waiting for two frames afterwards. */
async function timed({ page, cdp }, act) {
  const read = async () => (await cdp.send("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value;
  await page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok))));
  const before = await read();
  await act();
  await page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok))));
  return ((await read()) - before) * 1000;
}

/** A page with the deck of `count` slides opened in the editor, and the time the open took. */
async function openDeck(count) {
  const page = await browser.newPage({ viewport: { width: 1380, height: 880 }, acceptDownloads: true });
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Performance.enable", { timeDomain: "threadTicks" });
  await page.goto(url);
  await page.waitForSelector('.vm-shell[data-initialized="true"]');
  const path = `/bench/deck-${count}.pptx`;
  await page.evaluate(([p, d]) => {
    window.__vmTest.seedFile(p, "pptx", { kind: "slides", payload: d });
    window.__vmTest.queueOpenDialog(p);
  }, [path, deck(count)]);
  const tab = { page, cdp };
  tab.open = await timed(tab, async () => {
    await page.click('[data-testid="home-open-btn"]');
    await page.waitForSelector('[data-testid="slides-active-canvas"] [data-testid="slide-el-c-0"]');
  });
  return tab;
}

/**
 * Samples of each action on two tabs, taken in turns: `rounds` pairs, each pair close in time. An
 * action is {name, prepare (once per tab), before and after (each sample, untimed), act (timed), per};
 * the result maps a name to [samples of tab 0, samples of tab 1] in milliseconds per action.
 */
async function alternate(tabs, rounds, actions) {
  const samples = {};
  for (const { name, prepare, before, act, after, per } of actions) {
    samples[name] = tabs.map(() => []);
    for (const tab of tabs) await prepare?.(tab);
    for (let k = 0; k < rounds; k++) {
      const order = k % 2 === 0 ? [0, 1] : [1, 0];
      for (const t of order) {
        const state = (await before?.(tabs[t], k)) ?? {};
        const ms = (await timed(tabs[t], () => act(tabs[t], k, state))) / per;
        await after?.(tabs[t], k, state);
        samples[name][t].push(ms);
      }
    }
  }
  return samples;
}

const press = (keys, n) => async ({ page }) => {
  for (let i = 0; i < n; i++) await page.keyboard.press(keys[i % keys.length]);
};
const FIND = "slayt fikir";

async function measureEditing(rounds) {
  const tabs = [await openDeck(1), await openDeck(200)];
  const steps = 20;
  const samples = await alternate(tabs, rounds, [
    {
      name: "drag",
      // Out and back in turns, so that the shape stays on the slide.
      async before({ page }) {
        const box = await page.locator('[data-testid="slide-el-s-0"]').boundingBox();
        await page.mouse.move(box.x + 20, box.y + 20);
        await page.mouse.down();
        await page.mouse.move(box.x + 21, box.y + 21);
        return box;
      },
      async act({ page }, k, box) {
        const dir = k % 2 === 0 ? 1 : -1;
        for (let i = 0; i < steps; i++) await page.mouse.move(box.x + 22 + dir * i * 3, box.y + 21 + dir * i);
      },
      after: ({ page }) => page.mouse.up(),
      per: steps,
    },
    {
      name: "note",
      prepare: ({ page }) => page.click("#vm-slide-notes-input"),
      act: ({ page }) => page.keyboard.type("abcdefghijklmnopqrst"),
      per: 20,
    },
    {
      name: "find",
      async prepare({ page }) {
        await page.click('[data-testid="slides-active-canvas"]', { position: { x: 2, y: 2 } });
        await page.keyboard.press("Control+f");
        await page.waitForSelector('[data-testid="slides-find-input"]');
      },
      before: ({ page }) => page.fill('[data-testid="slides-find-input"]', ""),
      act: ({ page }) => page.keyboard.type(FIND),
      per: FIND.length,
    },
  ]);
  samples.open = tabs.map((tab) => [tab.open]);
  for (const { page } of tabs) await page.close();
  return samples;
}

async function measureSwitching(rounds) {
  const tabs = [await openDeck(3), await openDeck(200)];
  for (const { page } of tabs) await page.click('[data-testid="slides-active-canvas"]', { position: { x: 2, y: 2 } });
  const n = 10;
  const samples = await alternate(tabs, rounds, [
    { name: "sw", act: press(["PageDown", "PageUp"], n), per: n },
    {
      name: "present",
      async prepare({ page }) {
        await page.keyboard.press("Home");
        await page.click('[data-testid="slides-present-btn"]');
        await page.waitForSelector('[data-testid="slides-presenter-overlay"]');
      },
      act: press(["ArrowRight", "ArrowLeft"], n),
      per: n,
    },
  ]);
  // Forward through the big deck, each step onto a slide not shown before.
  const big = tabs[1];
  await big.page.keyboard.press("Escape");
  await big.page.keyboard.press("Home");
  samples.step = [[], [(await timed(big, () => press(["PageDown"], n)(big))) / n]];
  for (const { page } of tabs) await page.close();
  return samples;
}

async function measureExports(rounds) {
  const tabs = [await openDeck(200), await openDeck(2000)];
  const samples = await alternate(tabs, rounds, [
    { name: "html", act: ({ page }) => page.click('[data-testid="slides-export-html-btn"]'), per: 1 },
    {
      name: "outline",
      prepare: ({ page }) => page.click('[data-testid="ribbon-tab-slideshow"]'),
      act: ({ page }) => page.click('[data-testid="slides-export-md-btn"]'),
      per: 1,
    },
  ]);
  for (const { page } of tabs) await page.close();
  return samples;
}

const rounds = Number(process.argv[3] ?? 8);
const all = {};
const keep = (got) => {
  for (const [name, [a, b]] of Object.entries(got)) {
    all[name] ??= [[], []];
    all[name][0].push(...a);
    all[name][1].push(...b);
  }
};
for (let r = 0; r < runs; r++) {
  keep(await measureEditing(rounds));
  keep(await measureSwitching(rounds));
  keep(await measureExports(Math.max(2, rounds >> 1)));
}
await bench.close();

const best = (xs) => Math.min(...xs);
const median = (xs) => {
  const s = [...xs].sort((p, q) => p - q);
  return s.length % 2 === 1 ? s[s.length >> 1] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
/** The ratio of the two bests, and the median ratio of samples taken at the same time. */
const ratios = ([a, b]) => [best(b) / best(a), median(a.map((x, i) => b[i] / x))];

let failed = false;
const row = (name, key, limit) => {
  const [byBest, byPairs] = ratios(all[key]);
  if (byPairs > limit) failed = true;
  console.log(
    name.padEnd(28),
    best(all[key][0]).toFixed(2).padStart(10),
    best(all[key][1]).toFixed(2).padStart(12),
    byBest.toFixed(2).padStart(8),
    byPairs.toFixed(2).padStart(8),
    `${limit}x`.padStart(7),
  );
};
console.log(`${runs} runs x ${rounds} samples of each side, main-thread ms per action (best sample)`);
console.log("action".padEnd(28), "small".padStart(10), "200 slides".padStart(12), "best".padStart(8), "paired".padStart(8), "limit".padStart(7));
row("open to first stage paint", "open", 3);
row("drag step", "drag", 1.5);
row("notes keystroke", "note", 1.5);
row("slide switch", "sw", 1.5);
row("slide-show step", "present", 1.5);
row("find keystroke", "find", 2);
console.log("slide step (200 slides, forward)".padEnd(28), best(all.step[1]).toFixed(2).padStart(23));
console.log("(small: 1 slide; 3 for slide switch and slide-show step)");
console.log("export".padEnd(28), "200 slides".padStart(10), "2000 slides".padStart(12), "best".padStart(8), "paired".padStart(8), "limit".padStart(7));
row("HTML deck download", "html", 12);
row("Markdown outline download", "outline", 12);
console.log("best: ratio of the best samples; paired: median ratio of samples taken in turn (the limit applies to it)");
process.exitCode = failed ? 1 : 0;
