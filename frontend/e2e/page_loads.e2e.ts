import { afterAll, beforeAll, expect, test } from "vitest";
import type { Browser } from "playwright-core";
import { launchBrowser, serveDist, watchErrors, type StaticSite } from "./harness";

let site: StaticSite;
let browser: Browser;

beforeAll(async () => {
  site = await serveDist();
  browser = await launchBrowser();
});

afterAll(async () => {
  await browser?.close();
  await site?.close();
});

test("the built page starts without errors", async () => {
  const page = await browser.newPage();
  const errors = watchErrors(page);
  await page.goto(site.url);
  await expect(page.locator("#root")).toBeDefined();
  await page.waitForSelector("#root *");
  expect(errors).toEqual([]);
  await page.close();
});
