// While a dialog is open, keys reach only the dialog: nothing typed edits the text behind it, the
// window's shortcuts wait, Tab stays among its controls, and the focus comes back on closing.
import { expect } from "vitest";
import type { Page } from "playwright-core";
import { openApp, TESTHOST } from "./harness";
import { testHostForFile } from "./hosted";
import { missingPieces, testNeeding } from "./requires";

const missing = missingPieces([TESTHOST]);
const suite = testHostForFile("modal-keys", missing.length === 0);
const hostTest = testNeeding(missing);

const editorText = (page: Page) => page.textContent(".ProseMirror");
const activeTab = (page: Page) => page.getAttribute('[role="tab"][aria-selected="true"]', "data-testid");
const focusedIn = (page: Page) =>
  page.evaluate(() => {
    const at = document.activeElement;
    return at?.closest('[role="dialog"]')?.getAttribute("data-testid") ?? (at?.closest(".ProseMirror") ? "editor" : (at?.tagName ?? null));
  });

/** A text tab with a calc tab beside it, the text's caret after its last word. */
async function textBesideGrid(page: Page): Promise<void> {
  await page.click('[data-testid="home-new-calc"]');
  await page.waitForSelector('[data-testid="calc-canvas"]');
  await page.click('[data-testid="nav-home-btn"]');
  await page.click('[data-testid="home-new-writer"]');
  await page.click(".ProseMirror > p:last-of-type");
  await page.keyboard.press("Control+End");
  await page.keyboard.type("kelime");
  await expect.poll(() => editorText(page)).toContain("kelime");
}

/** Letters, undo, the tabs' key, the palette's key: none may touch what lies behind the dialog. */
async function keysBehind(page: Page): Promise<void> {
  await page.keyboard.type("xyz");
  for (const key of ["Control+z", "Control+Tab", "Control+PageDown", "Control+k", "Control+Shift+z"]) await page.keyboard.press(key);
}

const OPENED_BY_KEY = [
  ["the shortcuts list", "Control+/", "shortcuts-modal"],
  ["the command palette", "Control+k", "command-palette"],
  ["the settings", "Control+,", "settings-modal"],
] as const;

for (const [name, opener, dialogId] of OPENED_BY_KEY) hostTest(`${name} takes the keys from the text and gives the focus back to it`, async () => {
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await textBesideGrid(page);
  const before = await editorText(page);
  await page.keyboard.press(opener);
  await page.waitForSelector(`[data-testid="${dialogId}"]`);
  expect(await focusedIn(page)).toBe(dialogId);
  await keysBehind(page);
  for (let i = 0; i < 12; i++) await page.keyboard.press(i % 3 === 2 ? "Shift+Tab" : "Tab");
  expect(await focusedIn(page)).toBe(dialogId);
  expect(await editorText(page)).toBe(before);
  expect(await activeTab(page)).toBe("doc-tab-writer");
  expect(await page.$$('[role="dialog"]')).toHaveLength(1);

  await page.keyboard.press("Escape");
  await expect.poll(() => page.$$(`[data-testid="${dialogId}"]`).then((d) => d.length)).toBe(0);
  expect(await focusedIn(page)).toBe("editor");
  await page.keyboard.type(" son");
  await expect.poll(() => editorText(page)).toContain("kelime son");
  expect(errors).toEqual([]);
  await page.close();
});

hostTest("the unsaved-changes question after Ctrl+W: typing, undo and the tabs' keys wait until a button answers", async () => {
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await textBesideGrid(page);
  const before = await editorText(page);
  await page.keyboard.press("Control+w");
  const question = page.locator('[data-testid="unsaved-changes-modal"]');
  await question.waitFor();
  // The default answer has the focus; only a button answers, so Escape does nothing.
  expect(await page.evaluate(() => document.activeElement?.getAttribute("data-testid"))).toBe("unsaved-save-btn");
  await keysBehind(page);
  await page.keyboard.press("Escape");
  for (let i = 0; i < 5; i++) await page.keyboard.press("Tab");
  expect(await focusedIn(page)).toBe("unsaved-changes-modal");
  // A click on the backdrop leaves the focus on the question.
  await page.mouse.click(5, 400);
  await page.keyboard.type("q");
  expect(await focusedIn(page)).toBe("unsaved-changes-modal");
  expect(await question.count()).toBe(1);
  expect(await editorText(page)).toBe(before);
  expect(await activeTab(page)).toBe("doc-tab-writer");

  await page.click('[data-testid="unsaved-cancel-btn"]');
  expect(await question.count()).toBe(0);
  expect(await focusedIn(page)).toBe("editor");
  await page.keyboard.type(" son");
  await expect.poll(() => editorText(page)).toContain("kelime son");
  // With the question gone the window's keys work again.
  await page.keyboard.press("Control+Tab");
  await expect.poll(() => activeTab(page)).toBe("doc-tab-calc");
  expect(errors).toEqual([]);
  await page.close();
});
