// The shell over the real back end, through the loopback test host: start-up, pending and later
// opens, settings kept on disk, the window's close request and dropped files.
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { expect, test } from "vitest";
import { openApp, recordToasts, shownToasts, TESTHOST, toastTexts, watchErrors } from "./harness";
import { testHostForFile } from "./hosted";
import { missingPieces, testNeeding } from "./requires";

const missing = missingPieces([TESTHOST]);
const available = missing.length === 0;

const suite = testHostForFile("shell", available, { files: ["/nowhere/pending.docx"] });

testNeeding(missing)("starts on the real back end, reports failed opens and keeps listening", async () => {
  const page = await suite.browser.newPage({ viewport: { width: 1380, height: 880 } });
  const errors = watchErrors(page);
  await recordToasts(page);
  await page.goto(suite.host.url);
  await page.waitForSelector('.vm-shell[data-initialized="true"]');
  expect(await page.evaluate(() => "__VELMORA_SHELL__" in window)).toBe(true);
  // The pending path could not be opened: the back end's message shows, start-up went on.
  const failures = async () => (await shownToasts(page)).filter((t) => t.includes("error")).length;
  await expect.poll(failures).toBe(1);
  await page.click('[data-testid="statusbar-version-btn"]');
  await expect.poll(() => page.textContent('[data-testid="settings-modal"]')).toContain("linux");
  await page.keyboard.press("Escape");

  // A later open-files event is still heard.
  await suite.host.control("/__velmora/test/open-urls", ["file:///nowhere/later.xlsx"]);
  await expect.poll(failures).toBe(2);
  expect(await page.$$('.vm-tab[role="tab"]')).toHaveLength(0);
  expect(errors).toEqual([]);
  await page.close();
});

testNeeding(missing)("files that will not open each say why, with the back end's message beneath, and open no tab", async () => {
  const page = await suite.browser.newPage({ viewport: { width: 1380, height: 880 } });
  const errors = watchErrors(page);
  await page.goto(suite.host.url);
  await page.waitForSelector('.vm-shell[data-initialized="true"]');
  const png = Buffer.from("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==", "base64");
  writeFileSync(join(suite.home, "photo.docx"), png);
  writeFileSync(join(suite.home, "empty.xlsx"), "");
  mkdirSync(join(suite.home, "folder.odt"), { recursive: true });
  const cases: [string, string][] = [
    ["photo.docx", "photo.docx geçerli bir DOCX dosyası değil.\nOOXML error: ZIP/XML error: ZIP archive error: no end-of-central-directory record"],
    ["empty.xlsx", "empty.xlsx geçerli bir XLSX dosyası değil.\nOOXML error: ZIP/XML error: ZIP archive error: no end-of-central-directory record"],
    ["folder.odt", "folder.odt okunamadı: bir klasör ya da okuma izni yok.\nI/O error: Is a directory"],
    ["gone.pptx", "gone.pptx bulunamadı; taşınmış ya da silinmiş olabilir.\nI/O error: No such file or directory"],
  ];
  for (const [name, notice] of cases) {
    await suite.host.control("/__velmora/test/open-urls", [`file://${join(suite.home, name)}`]);
    await expect.poll(() => toastTexts(page), { timeout: 15_000 }).toContain(notice);
  }
  expect(await page.$$('.vm-tab[role="tab"]')).toHaveLength(0);
  expect(errors).toEqual([]);
  await page.close();
});

testNeeding(missing)("key labels read as Linux users read them", async () => {
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  expect((await page.textContent('[data-testid="open-palette-btn"]'))?.trim()).toBe("Ctrl+K");
  expect(await page.getAttribute('[data-testid="open-palette-btn"]', "title")).toContain("(Ctrl+K)");
  await page.click('[data-testid="home-new-calc"]');
  expect(await page.getAttribute('[data-testid="titlebar-undo-btn"]', "title")).toBe("Geri Al (Ctrl+Z)");
  await page.click('[data-testid="open-shortcuts-btn"]');
  await expect.poll(() => page.textContent("body")).toContain("Ctrl+S / Ctrl+Shift+S");
  expect(await page.textContent("body")).not.toContain("⌘");
  expect(errors).toEqual([]);
  await page.close();
});

testNeeding(missing)("settings are written to disk and read again on the next start", async () => {
  const { page } = await openApp(suite.browser, suite.host.url);
  await page.keyboard.press("Control+,");
  await page.click('[data-testid="settings-tab-general"]');
  await page.selectOption('[data-testid="settings-theme-select"]', "warm-paper");
  await page.fill('[data-testid="settings-ornivel-url"]', "http://127.0.0.1:11440");
  await page.click('[data-testid="settings-save-url-btn"]');
  await expect.poll(() => toastTexts(page)).toContain("Ayarlar kaydedildi");
  await page.reload();
  await page.waitForSelector('.vm-shell[data-initialized="true"]');
  expect(await page.evaluate(() => document.documentElement.getAttribute("data-theme"))).toBe("warm-paper");
  const file = join(suite.home, "Dranvik", "Velmora", "settings.json");
  expect(JSON.parse(readFileSync(file, "utf8"))).toMatchObject({ theme: "warm-paper", ornivelUrl: "http://127.0.0.1:11440" });
  await page.close();
});

testNeeding(missing)("the window's close request is vetoed while a tab is unsaved; drops show the overlay", async () => {
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await page.click('[data-testid="home-new-calc"]');
  await suite.host.control("/__velmora/test/emit", { event: "vm://drag-drop", payload: { type: "enter", paths: ["/x.csv"], position: { x: 10, y: 10 } } });
  await page.waitForSelector('[data-testid="drop-overlay"]');
  await suite.host.control("/__velmora/test/emit", { event: "vm://drag-drop", payload: { type: "leave" } });
  await expect.poll(() => page.$('[data-testid="drop-overlay"]')).toBeNull();

  await page.click('[data-testid="doc-tab-calc"]', { button: "right" });
  await page.click('[data-testid="tab-ctx-duplicate"]');
  await suite.host.control("/__velmora/test/emit", { event: "vm://window/close-requested", payload: null });
  await page.waitForSelector('[data-testid="unsaved-changes-modal"]');
  await expect.poll(() => suite.host.control("/__velmora/test/shell-calls")).toEqual(expect.arrayContaining(["window.close_vetoed"]));
  await page.click('[data-testid="unsaved-discard-btn"]');
  await suite.host.control("/__velmora/test/emit", { event: "vm://window/close-requested", payload: null });
  await expect.poll(() => suite.host.control("/__velmora/test/shell-calls")).toEqual(expect.arrayContaining(["window.destroy"]));
  expect(errors).toEqual([]);
  await page.close();
});
