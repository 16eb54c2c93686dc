// Shared by the spreadsheet benchmarks: the served page and browser of bench_page.mjs, a seeded
// workbook opened through the in-page back end, and wall times measured inside the page.
import { openSync } from "node:fs";
import { rm, writeFile } from "node:fs/promises";
import { spawnSync } from "node:child_process";
import { join } from "node:path";

export { startBench } from "./bench_page.mjs";

/**
 * A page with a workbook of `rows` × `cols` open: `cell(r, c)` gives each cell's value (a string is
 * text, a number a number). Resolves once the grid has painted and the first round trip is done.
 */
export async function openWorkbook(bench, rows, cols, cellSource) {
  const page = await bench.browser.newPage({ viewport: { width: 1380, height: 880 } });
  page.setDefaultTimeout(600_000);
  page.on("crash", () => console.error(`the page of ${rows} × ${cols} crashed`));
  await page.goto(bench.url);
  await page.waitForSelector('.vm-shell[data-initialized="true"]');
  await seedWorkbook(page, rows, cols, cellSource);
  await page.click('[data-testid="home-open-btn"]');
  await page.waitForSelector('[data-testid="calc-canvas"][data-paints]');
  await settle(page);
  return page;
}

/**
 * Runs `trigger` in the page and resolves with the wall time until `done()` answers: a time stamp
 * (the end of the paint that showed the result), or true (now).
 */
export function timedInPage(page, trigger, done) {
  return page.evaluate(
    ([triggerSource, doneSource]) =>
      new Promise((ok) => {
        const trigger = new Function(triggerSource);
        const done = new Function(doneSource);
        const start = performance.now();
        trigger();
        const wait = () => {
          const v = done();
          if (v) ok((typeof v === "number" ? v : performance.now()) - start);
          else requestAnimationFrame(wait);
        };
        requestAnimationFrame(wait);
      }),
    [trigger, done],
  );
}

/**
 * Waits until the page has run no long task for three seconds: the recalculation round trip of the
 * last change and the recovery snapshot 2.5 s after it are done. (Idle callbacks are no sign: on a
 * large heap the collector can take every idle period for minutes.)
 */
export async function settle(page) {
  await page.evaluate(
    () =>
      new Promise((ok) => {
        let last = performance.now();
        const seen = new PerformanceObserver((list) => {
          for (const e of list.getEntries()) last = Math.max(last, e.startTime + e.duration);
        });
        seen.observe({ type: "longtask" });
        const check = () => {
          if (performance.now() - last >= 3000) {
            seen.disconnect();
            ok();
          } else setTimeout(check, 250);
        };
        setTimeout(check, 250);
      }),
  );
}

export const paintedAfter = `const c = document.querySelector('[data-testid="calc-canvas"]'); return Number(c.dataset.paints) > Number(c.dataset.mark) && Number(c.dataset.paintedAt);`;
export const markPaints = `const c = document.querySelector('[data-testid="calc-canvas"]'); c.dataset.mark = c.dataset.paints;`;
export const typeInto = (testId, text) =>
  `const el = document.querySelector('[data-testid="${testId}"]');
   Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(el, ${JSON.stringify(text)});
   el.dispatchEvent(new Event("input", { bubbles: true }));`;
export const click = (testId) => `document.querySelector('[data-testid="${testId}"]').click();`;

/** Best of `runs` for each size, then a table of the two sizes with their ratio against each goal. */
export async function compareSizes(runs, sizes, measure, rows, header) {
  const best = {};
  for (let r = 0; r < runs; r++) {
    for (const key of Object.keys(sizes)) {
      const m = await measure(...sizes[key]);
      const b = best[key];
      best[key] = b === undefined ? m : Object.fromEntries(Object.keys(m).map((k) => [k, Math.min(b[k], m[k])]));
    }
  }
  const [small, large] = Object.keys(sizes);
  console.log(`best of ${runs} runs; ${header}`);
  console.log("action".padEnd(34), small.padStart(11), large.padStart(11), "ratio".padStart(8), "goal".padStart(6));
  let failed = false;
  for (const [name, key, goal] of rows) {
    const a = best[small][key];
    const b = best[large][key];
    const ratio = b / a;
    if (ratio > goal) failed = true;
    console.log(name.padEnd(34), a.toFixed(1).padStart(11), b.toFixed(1).padStart(11), ratio.toFixed(2).padStart(8), `${goal}x`.padStart(6));
  }
  return failed;
}

/**
 * Seeds /bench/book.xlsx in the in-page back end and queues it as the open dialog's answer: a workbook
 * of `rows` × `cols` where `cellSource`, the body of a function of (r, c), gives each cell's value (a
 * string is text, a number a number).
 */
export async function seedWorkbook(page, rows, cols, cellSource) {
  await page.evaluate(
    ([rows, cols, cellSource]) => {
      const cell = new Function("r", "c", cellSource);
      const cells = [];
      for (let r = 0; r < rows; r++) {
        for (let c = 0; c < cols; c++) {
          const v = cell(r, c);
          const value = typeof v === "number" ? { type: "number", v } : { type: "text", v };
          cells.push({ row: r, col: c, raw: String(v), formula: null, value, style: null });
        }
      }
      const sheet = {
        id: "s1", name: "Sheet1", cells, colWidths: {}, rowHeights: {}, merges: [], freezeRows: 0, freezeCols: 0,
        conditionalRules: [], charts: [], comments: {}, dataValidations: [], protected: false, hiddenRows: [], hiddenCols: [],
      };
      const workbook = {
        metadata: { title: "Bench", author: "", subject: "", keywords: "", createdAt: null, modifiedAt: null, language: null },
        activeSheet: 0, formulaLocale: "en", sheets: [sheet], definedNames: {}, passthrough: [],
      };
      window.__vmTest.seedFile("/bench/book.xlsx", "xlsx", { kind: "calc", payload: workbook });
      window.__vmTest.queueOpenDialog("/bench/book.xlsx");
    },
    [rows, cols, cellSource],
  );
}

/**
 * A workbook of `rows` rows: a SUM of the row in A, twenty numbers in B:U. Written as xlsx by the
 * back end itself (`cli`, velmora-cli), so that opening it recalculates like any file.
 */
export async function sumBook(cli, dir, rows) {
  const file = join(dir, `sums-${rows}.xlsx`);
  const cells = [];
  for (let r = 0; r < rows; r++) {
    cells.push(`{"row":${r},"col":0,"raw":"=SUM(B${r + 1}:U${r + 1})","formula":"=SUM(B${r + 1}:U${r + 1})","value":{"type":"empty"},"style":null}`);
    for (let c = 1; c <= 20; c++) {
      const v = (r * 7 + c * 3) % 100;
      cells.push(`{"row":${r},"col":${c},"raw":"${v}","formula":null,"value":{"type":"number","v":${v}},"style":null}`);
    }
  }
  const sheet = `{"id":"s1","name":"Sheet1","cells":[${cells.join(",")}],"colWidths":{},"rowHeights":{},"merges":[],"freezeRows":0,"freezeCols":0,"conditionalRules":[],"charts":[],"comments":{},"dataValidations":[],"tabColor":null,"protected":false,"hiddenRows":[],"hiddenCols":[]}`;
  const workbook = `{"metadata":{"title":"Bench","author":"","subject":"","keywords":"","createdAt":null,"modifiedAt":null,"language":null},"activeSheet":0,"formulaLocale":"en","sheets":[${sheet}],"definedNames":{},"passthrough":[]}`;
  const args = join(dir, `sums-${rows}.json`);
  await writeFile(args, `{"path":${JSON.stringify(file)},"format":"xlsx","document":{"kind":"calc","payload":${workbook}}}`);
  const done = spawnSync(cli, ["invoke", "save_document_cmd"], { stdio: [openSync(args, "r"), "ignore", "pipe"] });
  if (done.status !== 0) throw new Error(`velmora-cli could not write ${file}: ${done.stderr}`);
  await rm(args);
  return file;
}
