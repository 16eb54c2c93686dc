// The frame's dialogs in a plain browser: version history, document properties, the tab menu,
// the shortcuts list and the companion notice.
import { afterAll, beforeAll, expect, test } from "vitest";
import type { Browser, Page } from "playwright-core";
import { launchBrowser, openApp, serveDist, toastTexts, type StaticSite } from "./harness";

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

const tabTitles = (page: Page) => page.$$eval(".vm-tab-title", (els) => els.map((e) => e.textContent));

test("version history saves, restores as an undoable step and deletes at once", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await page.click('[data-testid="home-new-slides"]');
  await page.click('[data-testid="statusbar-history-btn"]');
  await page.waitForSelector('[data-testid="history-empty-state"]');
  await page.fill('[data-testid="history-label-input"]', "  ilk  ");
  await page.keyboard.press("Enter");
  await page.click('[data-testid="history-save-btn"]');
  expect(await page.$$eval('[data-testid="history-item"] div div:first-child', (els) => els.map((e) => e.textContent))).toEqual(["#2", "ilk"]);
  expect(await page.inputValue('[data-testid="history-label-input"]')).toBe("");
  expect(await page.textContent('[data-testid="statusbar-history-btn"]')).toContain("(2)");

  await page.click('[data-testid="history-delete-btn"] >> nth=0');
  expect(await page.$$('[data-testid="history-item"]')).toHaveLength(1);
  await page.click('[data-testid="history-restore-btn"]');
  expect(await page.$('[data-testid="version-history-modal"]')).toBeNull();
  expect(await page.isDisabled('[data-testid="titlebar-undo-btn"]')).toBe(false);
  await page.click('[data-testid="titlebar-undo-btn"]');
  expect(await page.isDisabled('[data-testid="titlebar-undo-btn"]')).toBe(true);
  expect(errors).toEqual([]);
  await page.close();
});

test("document properties: a blank title keeps the tab's title; asked on the hub it waits for a tab", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await page.keyboard.press("Control+k");
  await page.fill('[data-testid="command-palette-input"]', "Belge Özellikleri");
  await page.keyboard.press("Enter");
  expect(await page.$('[data-testid="doc-properties-modal"]')).toBeNull();
  await page.click('[data-testid="home-new-writer"]');
  await page.waitForSelector('[data-testid="doc-properties-modal"]');
  await page.fill('[data-testid="doc-prop-title"]', "   ");
  await page.fill('[data-testid="doc-prop-author"]', "  Ada ");
  await page.click('[data-testid="doc-prop-save-btn"]');
  expect(await page.$('[data-testid="doc-properties-modal"]')).toBeNull();
  expect(await tabTitles(page)).toEqual(["Yeni Belge"]);
  expect(await page.textContent('[data-testid="statusbar-doc-props-btn"]')).toBe("Yeni Belge · DOCX * · Belge Özellikleri");
  await page.click('[data-testid="statusbar-doc-props-btn"]');
  expect(await page.inputValue('[data-testid="doc-prop-title"]')).toBe("Yeni Belge");
  expect(await page.inputValue('[data-testid="doc-prop-author"]')).toBe("Ada");
  await page.keyboard.press("Escape");
  expect(await page.$('[data-testid="doc-properties-modal"]')).toBeNull();
  expect(errors).toEqual([]);
  await page.close();
});

test("the tab menu stays inside the window and closing the others asks about unsaved ones", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await page.click('[data-testid="home-new-calc"]');
  await page.click('[data-testid="doc-tab-calc"]', { button: "right" });
  expect(await page.$('[data-testid="tab-ctx-close-others"]')).toBeNull();
  await page.click('[data-testid="tab-ctx-duplicate"]');
  await page.click('[data-testid="nav-home-btn"]');
  await page.click('[data-testid="home-new-slides"]');
  expect(await tabTitles(page)).toEqual(["Yeni Tablo", "Yeni Tablo (Kopya)", "Yeni Sunum"]);

  // Opened near the bottom-right corner, the menu is moved in.
  await page.$eval('[data-testid="doc-tab-slides"]', (tab) =>
    tab.dispatchEvent(new MouseEvent("contextmenu", { bubbles: true, cancelable: true, clientX: 1370, clientY: 870 })),
  );
  const box = await page.locator('[data-testid="tab-context-menu"]').boundingBox();
  expect(box).toMatchObject({ x: 1180, y: 720, width: 192 });
  await page.keyboard.press("Escape");
  expect(await page.$('[data-testid="tab-context-menu"]')).toBeNull();

  await page.click('[data-testid="doc-tab-slides"]', { button: "right" });
  await page.click('[data-testid="tab-ctx-close-others"]');
  await page.waitForSelector('[data-testid="unsaved-changes-modal"]');
  expect(await page.textContent('[data-testid="unsaved-changes-modal"]')).toContain("Yeni Tablo (Kopya)");
  await page.click('[data-testid="unsaved-discard-btn"]');
  expect(await tabTitles(page)).toEqual(["Yeni Sunum"]);
  expect(errors).toEqual([]);
  await page.close();
});

test("shortcuts list follows the language; a companion that cannot start explains why", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await page.keyboard.press("Control+/");
  await page.waitForSelector('[data-testid="shortcuts-modal"]');
  expect(await page.textContent('[data-testid="shortcuts-modal"]')).toContain("Komut Paleti");
  await page.keyboard.press("Escape");
  await page.click('[data-testid="toggle-ai-drawer-btn"]');
  expect(await page.textContent('[data-testid="ai-status-badge"]')).toBe("Çalışmıyor");
  await page.click('[data-testid="companion-tabrix-btn"]');
  const notice = page.locator('[data-testid="guided-notice-modal"]');
  await notice.waitFor();
  expect(await notice.textContent()).toContain("Tabrix can only be started from the Velmora desktop app.");
  await page.keyboard.press("Escape");
  expect(await notice.count()).toBe(0);
  expect(await toastTexts(page)).toEqual([]);
  expect(errors).toEqual([]);
  await page.close();
});
