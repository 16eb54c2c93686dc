// Analysis tools over the real C++ back end: goal seek's probes and the subtotals' values come from
// the engine.
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, expect, test } from "vitest";
import type { Browser } from "playwright-core";
import { launchBrowser, openApp, startTestHost, TESTHOST, type TestHost } from "./harness";
import { clickCell, formulaInput, newWorkbook, resultPill, typeInto } from "./calc_ui";

const available = existsSync(TESTHOST);
let host: TestHost;
let browser: Browser;
let dataHome: string;

beforeAll(async () => {
  if (!available) return;
  dataHome = mkdtempSync(join(tmpdir(), "velmora-e2e-calc-analysis-"));
  host = await startTestHost(dataHome);
  browser = await launchBrowser();
});

afterAll(async () => {
  await browser?.close();
  await host?.close();
  if (dataHome) rmSync(dataHome, { recursive: true, force: true });
});

test.skipIf(!available)("goal seek on B6 = B2*2 to 1000 solves B2 = 500 and the engine shows 1000", async () => {
  const { page, errors } = await openApp(browser, host.url);
  await newWorkbook(page);
  await typeInto(page, "B2", "100");
  await typeInto(page, "B6", "=B2*2");
  await clickCell(page, "B6");
  await expect.poll(() => resultPill(page), { timeout: 20_000 }).toBe("= 200");
  await page.click('[data-testid="ribbon-tab-data"]');
  await page.click('[data-testid="calc-goalseek-btn"]');
  await page.fill('[data-testid="calc-goalseek-target"]', "1000");
  await page.fill('[data-testid="calc-goalseek-changing"]', "B2");
  await page.click('[data-testid="calc-goalseek-solve-btn"]');
  await page.locator('[data-testid="calc-goalseek-modal"]').waitFor({ state: "detached", timeout: 30_000 });
  expect(await page.locator(".vm-toast-stack").textContent()).toContain("B2 = 500");
  await clickCell(page, "B2");
  await expect.poll(() => formulaInput(page)).toBe("500");
  await clickCell(page, "B6");
  await expect.poll(() => resultPill(page), { timeout: 20_000 }).toBe("= 1000");
  expect(errors).toEqual([]);
  await page.close();
});

test.skipIf(!available)("subtotal values come from the engine and the grand total counts nothing twice", async () => {
  const { page, errors } = await openApp(browser, host.url);
  await newWorkbook(page);
  for (const [a1, v] of [["A1", "Region"], ["B1", "Amount"], ["A2", "North"], ["B2", "10"], ["A3", "North"], ["B3", "20"], ["A4", "South"], ["B4", "5"]]) await typeInto(page, a1, v);
  await page.click('[data-testid="calc-name-box-menu-btn"]');
  await page.click('[data-testid="calc-name-box-subtotal-btn"]');
  await page.click('[data-testid="calc-subtotal-apply-btn"]');
  await clickCell(page, "B4");
  await expect.poll(() => resultPill(page), { timeout: 20_000 }).toBe("= 30.00");
  await clickCell(page, "B7");
  await expect.poll(() => resultPill(page), { timeout: 20_000 }).toBe("= 35.00");
  expect(errors).toEqual([]);
  await page.close();
});
