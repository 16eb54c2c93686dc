// The built page runs under the shell's content-security policy: no inline script, no eval.
import { afterAll, beforeAll, expect, test } from "vitest";
import type { Browser } from "playwright-core";
import { launchBrowser, PAGE_POLICY, serveDist, watchErrors, type StaticSite } from "./harness";

let site: StaticSite;
let browser: Browser;

beforeAll(async () => {
  site = await serveDist(undefined, { "Content-Security-Policy": PAGE_POLICY });
  browser = await launchBrowser();
});

afterAll(async () => {
  await browser?.close();
  await site?.close();
});

test("the page starts and switches theme under the policy without a violation", async () => {
  const page = await browser.newPage();
  const errors = watchErrors(page);
  const violations: string[] = [];
  await page.exposeFunction("reportViolation", (text: string) => violations.push(text));
  await page.addInitScript(() => {
    document.addEventListener("securitypolicyviolation", (e) =>
      (window as unknown as { reportViolation(t: string): void }).reportViolation(`${e.violatedDirective} ${e.blockedURI}`),
    );
  });
  const response = await page.goto(site.url);
  expect(response?.headers()["content-security-policy"]).toBe(PAGE_POLICY);
  await page.waitForSelector('.vm-shell[data-initialized="true"]');
  await page.click('[data-testid="open-settings-btn"]');
  await page.selectOption('[data-testid="settings-theme-select"]', "warm-paper");
  await page.click('[data-testid="settings-close-btn"]');
  await page.click('.vm-card[data-kind="slides"]');
  await page.waitForSelector('[data-testid="document"]');
  // The policy itself is in force: an inline script does not run.
  const inlineRan = await page.evaluate(() => {
    const s = document.createElement("script");
    s.textContent = "window.__inlineRan = true";
    document.body.appendChild(s);
    return (window as unknown as { __inlineRan?: boolean }).__inlineRan === true;
  });
  expect(inlineRan).toBe(false);
  expect(violations.filter((v) => !v.startsWith("script-src-elem inline"))).toEqual([]);
  expect(errors.filter((e) => !e.includes("inline script"))).toEqual([]);
  await page.close();
});
