// The shell's flows in a plain browser over the in-page back end: templates, opening and saving
// through queued dialog answers, closing with unsaved changes, recovery, palette, settings and
// the assistant drawer.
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
  getFile(path: string): { format: string; document: unknown } | undefined;
  queueOpenDialog(answer: string | null): void;
  queueSaveDialog(answer: string | null): void;
  reloadFrontEnd(): void;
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

const activeTabTitle = (page: Page) => page.textContent(".vm-tab.active .vm-tab-title");
/** The number of top-level blocks the text editor shows, as text. */
const summary = (page: Page) => page.$$eval(".ProseMirror > *", (els) => String(els.length));
const statusText = (page: Page) => page.textContent('[data-testid="statusbar-doc-props-btn"]');

/** A small text document with two paragraphs. */
const SEED_DOCUMENT = {
  kind: "writer",
  payload: {
    metadata: { title: "Plan", author: "", subject: "", keywords: "", createdAt: "", modifiedAt: "", language: "tr" },
    pageSetup: null,
    header: null,
    footer: null,
    blocks: [
      { type: "paragraph", align: "left", runs: [] },
      { type: "paragraph", align: "left", runs: [] },
    ],
    comments: [],
    passthrough: [],
  },
};

test("the hub's template gallery opens a new tab", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await page.click('[data-testid="home-tpl-cat-calc"]');
  expect(await page.$$eval('[data-testid^="home-tpl-"].vm-card', (els) => els.map((e) => e.getAttribute("data-testid")))).toEqual([
    "home-tpl-budget",
    "home-tpl-kpi",
    "home-tpl-invoice",
    "home-tpl-project",
  ]);
  await page.click('[data-testid="home-tpl-cat-all"]');
  await page.screenshot({ path: join(ARTIFACTS, "home-hub.png") });
  await page.click('[data-testid="home-tpl-budget"]');
  await page.waitForSelector('[data-testid="doc-tab-calc"]');
  expect(await page.getAttribute('[data-testid="doc-tab-calc"]', "aria-selected")).toBe("true");
  expect(await statusText(page)).toMatch(/ · XLSX · /);
  await page.screenshot({ path: join(ARTIFACTS, "document-tab.png") });
  // The brand button goes home; the tab stays.
  await page.click('[data-testid="nav-home-btn"]');
  await page.waitForSelector('[data-testid="home-hub"]');
  expect(await page.$$('.vm-tab[role="tab"]')).toHaveLength(1);
  expect(errors).toEqual([]);
  await page.close();
});

test("opens and saves through the dialogs; Ctrl+S saves in place, save-as changes the format", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await hook(page, (h, doc) => h.seedFile("/docs/Plan.docx", "docx", doc), SEED_DOCUMENT);
  await hook(page, (h) => h.queueOpenDialog("/docs/Plan.docx"));
  await page.click('[data-testid="titlebar-open-btn"]');
  await expect.poll(() => activeTabTitle(page)).toBe("Plan.docx");
  expect(await toastTexts(page)).toEqual(["Plan.docx (DOCX)"]);
  expect(await statusText(page)).toBe("Plan.docx · DOCX · Belge Özellikleri");

  // Opening the same path again only brings the tab forward.
  await page.click('[data-testid="nav-home-btn"]');
  await hook(page, (h) => h.queueOpenDialog("/docs/Plan.docx"));
  await page.click('[data-testid="home-open-btn"]');
  await expect.poll(() => activeTabTitle(page)).toBe("Plan.docx");
  expect(await page.$$('.vm-tab[role="tab"]')).toHaveLength(1);

  // Ctrl+S writes to the tab's own path without asking.
  await hook(page, (h) => h.seedFile("/docs/Plan.docx", "docx", null));
  await page.keyboard.press("Control+s");
  await expect.poll(() => hook(page, (h) => h.getFile("/docs/Plan.docx")?.document !== null)).toBe(true);

  // Save as to a name ending .odt writes OpenDocument text and the tab follows it.
  await hook(page, (h) => h.queueSaveDialog("/docs/Plan v2.odt"));
  await page.keyboard.press("Control+Shift+S");
  await expect.poll(() => activeTabTitle(page)).toBe("Plan v2.odt");
  expect(await hook(page, (h) => h.getFile("/docs/Plan v2.odt")?.format)).toBe("odt");
  expect(await statusText(page)).toBe("Plan v2.odt · ODT · Belge Özellikleri");

  // Both saves are recent files on the hub; a click on one opens it again.
  await page.click('[data-testid="nav-home-btn"]');
  expect(await page.$$eval('[data-testid="home-recent-file"] b', (els) => els.map((e) => e.textContent))).toEqual([
    "Plan v2.odt",
    "Plan.docx",
  ]);
  await page.click('[data-testid="home-recent-file"] >> nth=1');
  await expect.poll(() => activeTabTitle(page)).toBe("Plan.docx");
  expect(await page.$$('.vm-tab[role="tab"]')).toHaveLength(2);
  expect(errors).toEqual([]);
  await page.close();
});

test("a tab with unsaved changes asks before it closes", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await page.click('[data-testid="home-new-writer"]');
  // A duplicate is an unsaved copy.
  await page.click('[data-testid="doc-tab-writer"]', { button: "right" });
  await page.click('[data-testid="tab-ctx-duplicate"]');
  await expect.poll(() => activeTabTitle(page)).toBe("Yeni Belge (Kopya)");
  await page.click('.vm-tab.active .vm-tab-close');
  const dialog = page.locator('[data-testid="unsaved-changes-modal"]');
  await dialog.waitFor();
  expect(await dialog.textContent()).toContain('"Yeni Belge (Kopya)"');
  // Escape does not answer it; Cancel keeps the tab.
  await page.keyboard.press("Escape");
  expect(await dialog.count()).toBe(1);
  await page.click('[data-testid="unsaved-cancel-btn"]');
  expect(await dialog.count()).toBe(0);
  expect(await page.$$('.vm-tab[role="tab"]')).toHaveLength(2);
  // Ctrl+W asks again; Don't Save closes it and the last remaining tab becomes active.
  await page.keyboard.press("Control+w");
  await page.click('[data-testid="unsaved-discard-btn"]');
  await expect.poll(() => page.$$('.vm-tab[role="tab"]').then((t) => t.length)).toBe(1);
  expect(await activeTabTitle(page)).toBe("Yeni Belge");
  // A clean tab closes at once and the hub comes back.
  await page.keyboard.press("Control+w");
  await page.waitForSelector('[data-testid="home-hub"]');
  expect(errors).toEqual([]);
  await page.close();
});

test("a value still being typed into a cell is saved by Ctrl+S and asked about by Ctrl+W", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await page.click('[data-testid="home-new-calc"]');
  await page.waitForSelector('[data-testid="calc-canvas"]');
  const cellValue = (path: string) =>
    hook(page, (h, p) => {
      const sheets = (h.getFile(p as string)?.document as { payload: { sheets: { cells: { row: number; col: number; raw: string }[] }[] } } | undefined)?.payload.sheets;
      return sheets?.[0].cells.find((c) => c.row === 0 && c.col === 0)?.raw ?? null;
    }, path);
  // In the cell itself: no Enter before the save.
  await page.click('[data-testid="calc-canvas"]', { position: { x: 48 + 58, y: 26 + 13 } });
  await page.keyboard.type("777");
  await page.waitForSelector('[data-testid="calc-inline-editor"]');
  await hook(page, (h) => h.queueSaveDialog("/docs/Typed.xlsx"));
  await page.keyboard.press("Control+s");
  await expect.poll(() => cellValue("/docs/Typed.xlsx")).toBe("777");
  await expect.poll(() => page.$$(".vm-tab.active .vm-tab-dirty").then((d) => d.length)).toBe(0);
  // In the formula bar, then the tab is closed.
  await page.fill('[data-testid="calc-formula-input"]', "888");
  await page.keyboard.press("Control+w");
  await page.waitForSelector('[data-testid="unsaved-changes-modal"]');
  await page.click('[data-testid="unsaved-save-btn"]');
  await page.waitForSelector('[data-testid="home-hub"]');
  expect(await cellValue("/docs/Typed.xlsx")).toBe("888");
  expect(errors).toEqual([]);
  await page.close();
});

test("the assistant's answer goes in with one undo step, and a restart offers its recovery snapshot", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await page.click('[data-testid="home-new-writer"]');
  const before = await summary(page);
  await page.click('[data-testid="toggle-ai-drawer-btn"]');
  await page.fill('[data-testid="ai-prompt-input"]', "   ");
  await page.click('[data-testid="ai-send-btn"]');
  expect(await page.$('[data-testid="ai-answer"]')).toBeNull();
  await page.fill('[data-testid="ai-prompt-input"]', "Kısa bir özet");
  await page.click('[data-testid="ai-send-btn"]');
  await page.waitForSelector('[data-testid="ai-answer"]');
  expect(await page.textContent('[data-testid="ai-answer"]')).toContain("Özet / Düzenleme (tr): Kısa bir özet");
  expect(await page.textContent('[data-testid="ai-answer"]')).toContain("Memory Preview · ornivel-offline-preview · 12 ms");
  await page.click('[data-testid="ai-insert-btn"]');
  const blocks = (text: string | null) => Number.parseInt(text ?? "", 10);
  await expect.poll(async () => blocks(await summary(page))).toBe(blocks(before) + 1);
  expect(await page.textContent(".vm-tab.active")).toContain("•");

  await page.click('[data-testid="titlebar-undo-btn"]');
  expect(await summary(page)).toBe(before);
  expect(await page.isDisabled('[data-testid="titlebar-undo-btn"]')).toBe(true);

  // Redo, then let the snapshot timer run and start the front end again over the same back end.
  await page.click('[aria-label="Yinele (Ctrl+Shift+Z)"]');
  await page.waitForTimeout(2900);
  await hook(page, (h) => h.reloadFrontEnd());
  await page.waitForSelector('.vm-shell[data-initialized="true"]');
  const entry = page.locator('[data-testid="home-recovery-entry"]');
  await entry.waitFor();
  expect(await entry.textContent()).toContain("Yeni Belge · DOCX");
  await page.click('[data-testid="home-recovery-restore"]');
  await expect.poll(() => activeTabTitle(page)).toBe("Yeni Belge");
  expect(blocks(await summary(page))).toBe(blocks(before) + 1);
  expect(await page.textContent(".vm-tab.active")).toContain("•");
  await page.click('[data-testid="nav-home-btn"]');
  expect(await page.$('[data-testid="home-recovery"]')).toBeNull();
  expect(errors).toEqual([]);
  await page.close();
});

test("the command palette filters, moves with the arrow keys and keeps its query", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await page.keyboard.press("Control+k");
  const input = page.locator('[data-testid="command-palette-input"]');
  await input.fill("english");
  await page.keyboard.press("Enter");
  await expect.poll(() => page.textContent('[data-testid="home-hub"] h2')).toBe("Create New Document");
  expect(await page.$('[data-testid="command-palette"]')).toBeNull();

  await page.keyboard.press("Control+k");
  expect(await input.inputValue()).toBe("");
  await input.fill("  PdF ");
  const items = () => page.$$eval('[data-testid^="palette-item-"]', (els) => els.map((e) => e.getAttribute("data-testid")));
  expect(await items()).toEqual(["palette-item-tpl-pdf", "palette-item-preview-sign-pdf", "palette-item-export-pdf"]);
  const selected = () => page.getAttribute('[aria-selected="true"][data-testid^="palette-item-"]', "data-testid");
  expect(await selected()).toBe("palette-item-tpl-pdf");
  await page.keyboard.press("ArrowUp");
  expect(await selected()).toBe("palette-item-export-pdf");
  await page.keyboard.press("ArrowDown");
  expect(await selected()).toBe("palette-item-tpl-pdf");

  // Escape keeps the query; reopening shows the same list.
  await page.keyboard.press("Escape");
  expect(await page.$('[data-testid="command-palette"]')).toBeNull();
  await page.click('[data-testid="open-palette-btn"]');
  expect(await input.inputValue()).toBe("  PdF ");
  expect(await items()).toHaveLength(3);

  await input.fill("no such command");
  expect(await page.textContent('[data-testid="command-palette"]')).toContain("No matching commands");
  await page.keyboard.press("Enter");
  await input.fill("sample contract");
  await page.keyboard.press("Enter");
  await page.waitForSelector('[data-testid="doc-tab-pdf"]');
  expect(await activeTabTitle(page)).toBe("Sample Contract.pdf");
  expect(errors).toEqual([]);
  await page.close();
});

test("settings changes are saved and come back after a restart", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await page.keyboard.press("Control+,");
  await page.selectOption('[data-testid="settings-theme-select"]', "deep-sea-dark");
  await page.fill('[data-testid="settings-ornivel-url"]', "http://localhost:9999/ ");
  await page.click('[data-testid="settings-save-url-btn"]');
  await expect.poll(() => toastTexts(page)).toContain("Ayarlar kaydedildi");
  await page.click('[data-testid="settings-tab-logs"]');
  expect(await page.textContent('[data-testid="settings-log-list"]')).toContain("Velmora initialized in Browser / MemoryBackend mode");
  await page.keyboard.press("Escape");
  expect(await page.$('[data-testid="settings-modal"]')).toBeNull();

  await hook(page, (h) => h.reloadFrontEnd());
  await page.waitForSelector('.vm-shell[data-initialized="true"]');
  expect(await page.evaluate(() => document.documentElement.getAttribute("data-theme"))).toBe("deep-sea-dark");
  // The dialog kept the page last shown; the address is exactly as typed.
  await page.click('[data-testid="statusbar-version-btn"]');
  expect(await page.textContent('[data-testid="settings-build-badge"]')).toBe("build 153");
  await page.click('[data-testid="settings-tab-general"]');
  expect(await page.inputValue('[data-testid="settings-ornivel-url"]')).toBe("http://localhost:9999/ ");
  expect(errors).toEqual([]);
  await page.close();
});
