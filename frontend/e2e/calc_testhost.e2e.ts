// The spreadsheet editor over the real C++ back end: a large CSV opened from disk, a typed formula
// computed by the engine, the Turkish formula language, a row inserted above the data, and a save;
// edits merged from the engine's changes, and the recovery snapshot made after them.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { expect, test } from "vitest";
import { openApp, startTestHost, TESTHOST } from "./harness";
import { testHostForFile } from "./hosted";
import { formulaInput, nameBox, resultPill } from "./calc_ui";
import { missingPieces, testNeeding } from "./requires";

const CLI =
  process.env.VELMORA_CLI ?? resolve(import.meta.dirname, "..", "..", "build", "tools", "velmora-cli", "velmora-cli");
const missing = missingPieces([TESTHOST]);
const available = missing.length === 0;

const suite = testHostForFile("calc", available);

/** 2,500 lines of 60 columns: a header, then the line number in column A and small numbers after it. */
function bigCsv(): string {
  const lines = [Array.from({ length: 60 }, (_, c) => `H${c + 1}`).join(",")];
  for (let r = 1; r < 2500; r++) lines.push([r, ...Array.from({ length: 59 }, (_, c) => (r + c) % 10)].join(","));
  return lines.join("\n") + "\n";
}

async function goTo(page: import("playwright-core").Page, a1: string) {
  await page.fill('[data-testid="calc-name-box"]', a1);
  await page.press('[data-testid="calc-name-box"]', "Enter");
}

testNeeding(missing)("a 2,500 × 60 CSV: Ctrl+End, an engine-computed SUM, TR names, a row inserted above, saved", async () => {
  const file = join(suite.home, "veri.csv");
  writeFileSync(file, bigCsv());
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await suite.host.control("/__velmora/test/open-urls", [`file://${file}`]);
  await page.waitForSelector('[data-testid="calc-canvas"]');

  await page.click('[data-testid="calc-grid"]', { position: { x: 200, y: 100 } });
  await page.keyboard.press("Control+End");
  expect(await nameBox(page)).toBe("BH2500");

  await goTo(page, "BI2");
  await page.keyboard.type("=SUM(A2:A2500)");
  await page.keyboard.press("Enter");
  await goTo(page, "BI2");
  await expect.poll(() => resultPill(page), { timeout: 20_000 }).toBe("= 3123750");
  // An opened file is shown in the settings' formula syntax, Turkish here.
  await expect.poll(() => formulaInput(page)).toBe("=TOPLA(A2:A2500)");

  await page.click('[data-testid="ribbon-tab-formulas"]');
  await page.selectOption('[data-testid="calc-formula-locale-select"]', "en");
  await expect.poll(() => formulaInput(page)).toBe("=SUM(A2:A2500)");
  await page.selectOption('[data-testid="calc-formula-locale-select"]', "tr");
  await expect.poll(() => formulaInput(page)).toBe("=TOPLA(A2:A2500)");

  await goTo(page, "A1");
  await page.click('[data-testid="ribbon-tab-insert"]');
  await page.click('[data-testid="calc-insert-row-btn"]');
  await goTo(page, "BI3");
  await expect.poll(() => formulaInput(page), { timeout: 20_000 }).toBe("=TOPLA(A3:A2501)");
  await expect.poll(() => resultPill(page), { timeout: 20_000 }).toBe("= 3123750");

  await page.keyboard.press("Control+s");
  const log = () => {
    try {
      return readFileSync(join(suite.home, "Dranvik", "Velmora", "logs", "velmora.log"), "utf8");
    } catch {
      return "";
    }
  };
  await expect.poll(log, { timeout: 20_000 }).toMatch(/Saved veri\.csv/);
  const saved = readFileSync(file, "utf8").split(/\r?\n/);
  // The inserted row is empty; the header moved down one line; the sum was saved as its value.
  expect(saved[1].startsWith("H1")).toBe(true);
  expect(saved[2]).toContain("3123750");
  expect(errors).toEqual([]);
  await page.close();
}, 180_000);

// Dates and grouped amounts of a CSV are numbers from the start: an edit elsewhere used to turn
// the dates into bare serials (the save then wrote 46053 for 2026-01-31), "1,000" into 1 and
// "2,500.5" stayed a text, so sums over them failed.
testNeeding(missing)("a CSV's dates and grouped amounts count as numbers, and an edit elsewhere keeps the dates in the save", async () => {
  const file = join(suite.home, "tarihler.csv");
  writeFileSync(file, 'Item,Date,Amount\nA,2026-01-31,"1,000"\nB,2026-02-03,"2,500.5"\n');
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await suite.host.control("/__velmora/test/open-urls", [`file://${file}`]);
  await page.waitForSelector('[data-testid="calc-canvas"]');
  await goTo(page, "D2");
  await page.keyboard.type("=C2+C3");
  await page.keyboard.press("Enter");
  await goTo(page, "D3");
  await page.keyboard.type("=B3-B2");
  await page.keyboard.press("Enter");
  await goTo(page, "D2");
  await expect.poll(() => resultPill(page), { timeout: 20_000 }).toBe("= 3500,5");
  await goTo(page, "D3");
  await expect.poll(() => resultPill(page), { timeout: 20_000 }).toBe("= 3");
  await page.keyboard.press("Control+s");
  await expect
    .poll(() => readFileSync(file, "utf8"), { timeout: 20_000 })
    .toBe("Item,Date,Amount,\nA,2026-01-31,1000,3500.5\nB,2026-02-03,2500.5,3\n");
  expect(errors).toEqual([]);
  await page.close();
}, 120_000);

testNeeding(missing)("a CSV saves numbers under a format as they are shown", async () => {
  const file = join(suite.home, "tutar.csv");
  writeFileSync(file, "Item,Amount,Share\nA,1234.5,0.25\n");
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await suite.host.control("/__velmora/test/open-urls", [`file://${file}`]);
  await page.waitForSelector('[data-testid="calc-canvas"]');
  await goTo(page, "B2");
  await page.click('[data-testid="calc-comma-btn"]');
  await goTo(page, "C2");
  await page.click('[data-testid="calc-percent-btn"]');
  await page.keyboard.press("Control+s");
  await expect.poll(() => readFileSync(file, "utf8"), { timeout: 20_000 }).toBe('Item,Amount,Share\nA,"1,234.50",25.0%\n');
  expect(errors).toEqual([]);
  await page.close();
}, 120_000);

interface CommandTime {
  name: string;
  bodyDeflated: boolean;
  bodyBytes: number;
  argsBytes: number;
  kept: boolean;
  runsRead: number;
}

// 6,000 cells and 240,000 both go by the page's worker, the argument deflated run by run. The
// first is edited at once; the second once the page has been idle and the host holds the workbook.
for (const [rows, sum] of [[200, 900], [8000, 36000]]) {
  testNeeding(missingPieces([TESTHOST, CLI]))(`${rows * 30} cells: each edit's value comes back; the snapshot after it holds the workbook as edited`, async () => {
    const home = mkdtempSync(join(tmpdir(), "velmora-e2e-calc-trip-"));
    const file = join(home, "trip.csv");
    writeFileSync(file, Array.from({ length: rows }, (_, r) => Array.from({ length: 30 }, (_, c) => (r + c) % 10).join(",")).join("\n") + "\n");
    const cli = (name: string, args: unknown) =>
      JSON.parse(execFileSync(CLI, ["invoke", name, JSON.stringify(args)], { env: { ...process.env, XDG_DATA_HOME: home, HOME: home }, encoding: "utf8", maxBuffer: 1 << 30 }));
    const own = await startTestHost(home);
    try {
      const { page, errors } = await openApp(suite.browser, own.url);
      await own.control("/__velmora/test/open-urls", [`file://${file}`]);
      await page.waitForSelector('[data-testid="calc-canvas"]');
      const times = async () => (await own.control("/__velmora/test/command-times")) as CommandTime[];
      const idle = rows * 30 >= 200_000;
      if (idle) {
        // Held by the host from its own open, read ahead of the first edit under a name of its own.
        await expect.poll(async () => (await times()).map((t) => t.name), { timeout: 60_000 }).toContain("held recalculate_workbook_cmd");
        expect((await times()).find((t) => t.name === "held recalculate_workbook_cmd")).toMatchObject({ kept: true, bodyDeflated: false });
      }
      await goTo(page, "AE1");
      await page.keyboard.type(`=SUM(A1:A${rows})`);
      await page.keyboard.press("Enter");
      await goTo(page, "AE1");
      await expect.poll(() => resultPill(page), { timeout: 60_000 }).toBe(`= ${sum}`);
      if (idle) {
        // The first edit's body named the runs held: only those the edit made were read.
        const first = (await times()).find((t) => t.name === "recalculate_workbook_cmd")!;
        expect(first.kept).toBe(true);
        expect(first.runsRead).toBeLessThanOrEqual(3);
      }
      await goTo(page, "A7");
      await page.keyboard.type("1000");
      await page.keyboard.press("Enter");
      await goTo(page, "AE1");
      await expect.poll(() => resultPill(page), { timeout: 60_000 }).toBe(`= ${sum + 994}`);

      const snapshot = () => {
        const [entry] = cli("list_recovery_cmd", {}) as { id: string }[];
        return entry ? cli("load_recovery_cmd", { id: entry.id }).document.payload : null;
      };
      const at = (cells: { row: number; col: number; value: unknown }[], row: number, col: number) => cells.find((e) => e.row === row && e.col === col);
      await expect.poll(() => at(snapshot()?.sheets[0].cells ?? [], 0, 30)?.value, { timeout: 60_000 }).toEqual({ type: "number", v: sum + 994 });
      const cells = snapshot().sheets[0].cells;
      expect(cells).toHaveLength(rows * 30 + 1);
      expect(at(cells, 6, 0)).toMatchObject({ raw: "1000", value: { type: "number", v: 1000 } });
      expect(at(cells, rows - 1, 29)).toMatchObject({ raw: "8", value: { type: "number", v: 8 } });
      // Told by the host: the page may not hear of a request made from a worker's own worker.
      const all = await times();
      const recalcs = all.filter((t) => t.name === "recalculate_workbook_cmd");
      expect(recalcs.length).toBeGreaterThan(0);
      expect(recalcs.every((t) => t.bodyDeflated)).toBe(true);
      // The host answers the page's arguments from the cells it read of their runs before.
      expect(recalcs.every((t) => t.kept)).toBe(true);
      // Bodies send only the runs made since, the first edit's too: the host had the others from
      // its open. (One sent beside another may find them gone and be sent whole, so not every one
      // is small.)
      if (rows * 30 >= 200_000) {
        const [first] = all.filter((t) => t.bodyDeflated);
        expect(first.bodyBytes).toBeLessThan(first.argsBytes / 50);
      }
      expect(errors).toEqual([]);
      await page.close();
    } finally {
      await own.close();
      rmSync(home, { recursive: true, force: true });
    }
  }, 180_000);
}
