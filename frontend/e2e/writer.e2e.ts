// The text editor in a plain browser over the in-page back end.
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, expect, test } from "vitest";
import type { Browser, Page } from "playwright-core";
import { ARTIFACTS, launchBrowser, openApp, serveDist, toastTexts, type StaticSite } from "./harness";

let site: StaticSite;
let browser: Browser;

beforeAll(async () => {
  site = await serveDist();
  browser = await launchBrowser();
  mkdirSync(ARTIFACTS, { recursive: true });
});

afterAll(async () => {
  await browser?.close();
  await site?.close();
});

interface Hook {
  seedFile(path: string, format: string, document: unknown): void;
  getFile(path: string): { format: string; document: { kind: string; payload: any } } | undefined;
  queueOpenDialog(answer: string | null): void;
  queueSaveDialog(answer: string | null): void;
}

/** Runs a function of the in-page back end's test hook. */
function hook<T>(page: Page, run: (h: Hook, arg: unknown) => T, arg?: unknown): Promise<T> {
  return page.evaluate(
    ([source, value]) => {
      const h = (window as unknown as { __vmTest: Hook }).__vmTest;
      return new Function("h", "arg", `return (${source})(h, arg);`)(h, value) as T;
    },
    [run.toString(), arg] as const,
  );
}

/** Saves the active tab under a path through the save dialog and returns the stored payload. */
async function saveAs(page: Page, path: string) {
  await hook(page, (h, p) => h.queueSaveDialog(p as string), path);
  await page.keyboard.press("Control+Shift+s");
  await expect.poll(() => hook(page, (h, p) => h.getFile(p as string) !== undefined, path)).toBe(true);
  return (await hook(page, (h, p) => h.getFile(p as string), path))!.document.payload;
}

async function newDocument(page: Page): Promise<void> {
  await page.click('[data-testid="home-new-writer"]');
  await page.waitForSelector(".ProseMirror");
}

const editorText = (page: Page) => page.textContent(".ProseMirror");

test("typing reaches the document, the ribbon formats, and the editor's undo takes it back", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await newDocument(page);
  await page.click(".ProseMirror p:last-child");
  await page.keyboard.type("Merhaba dünya");
  expect(await editorText(page)).toContain("Merhaba dünya");
  // Select the word and bold it from the ribbon.
  await page.keyboard.down("Shift");
  for (let i = 0; i < 5; i++) await page.keyboard.press("ArrowLeft");
  await page.keyboard.up("Shift");
  await page.click('[data-testid="writer-bold-btn"]');
  expect(await page.$$eval(".ProseMirror strong", (els) => els.map((e) => e.textContent))).toContain("dünya");
  await page.keyboard.press("Control+z");
  expect(await page.$$eval(".ProseMirror p strong", (els) => els.map((e) => e.textContent))).not.toContain("dünya");
  expect(errors).toEqual([]);
  await page.close();
});
