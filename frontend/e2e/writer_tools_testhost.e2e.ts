// A text table sent to a new spreadsheet tab and saved as CSV over the real C++ back end.
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { expect, test } from "vitest";
import { TESTHOST } from "./harness";
import { testHostPerTest } from "./hosted";
import { selectionReached } from "./writer_ui";
import { missingPieces, testNeeding } from "./requires";

const missing = missingPieces([TESTHOST]);
const available = missing.length === 0;
const withHost = testHostPerTest("wtools", available);

testNeeding(missing)("a table sent → Cifrano is saved as CSV with Control+S and holds its cells", async () => {
  await withHost(async (host, home, page) => {
    await page.click('[data-testid="home-new-writer"]');
    await page.waitForSelector(".ProseMirror");
    await page.click(".ProseMirror > p:last-of-type");
    await page.keyboard.press("Control+End");
    await page.keyboard.type("Ürün;Tutar");
    await page.keyboard.press("Enter");
    await page.keyboard.type("Kalem;1.234,5");
    await page.keyboard.press("Shift+ArrowUp");
    await page.keyboard.press("Shift+Home");
    await selectionReached(page, 24);
    await page.click('[data-testid="ribbon-tab-insert"]');
    await page.click('[data-testid="writer-text-to-table-btn"]');
    await page.waitForSelector(".ProseMirror table");
    await page.click(".ProseMirror table tr:last-child td:last-child");
    await page.click('[data-testid="ribbon-tab-table"]');
    await page.click('[data-testid="writer-table-to-calc-btn"]');
    await page.waitForSelector('[data-testid="document"][data-kind="calc"]');

    const file = join(home, "tablo.csv");
    await host.control("/__velmora/test/dialog-answer", file);
    await page.keyboard.press("Control+s");
    await expect.poll(() => (existsSync(file) ? readFileSync(file, "utf8") : ""), { timeout: 15_000 }).toContain("Kalem");
    const rows = readFileSync(file, "utf8").trim().split(/\r?\n/);
    expect(rows[0]).toBe("Ürün,Tutar");
    expect(rows[1]).toBe("Kalem,1234.5");
  });
});
