// The slide editor over the real back end: an edited deck saves as Markdown, and after a reload the
// recovery snapshot brings the edit back; a slide title typed in the inspector survives a pptx save.
import { copyFileSync, existsSync, readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { expect, test } from "vitest";
import { openApp, TESTHOST } from "./harness";
import { testHostForFile } from "./hosted";
import { newest, openPitchDeck, stageIds } from "./slides_helpers";
import { missingPieces, testNeeding } from "./requires";

const missing = missingPieces([TESTHOST]);
const available = missing.length === 0;

const suite = testHostForFile("slides", available);

testNeeding(missing)("an edited deck saves as Markdown listing its slides; a reload offers its recovery snapshot", async () => {
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await openPitchDeck(page);
  await page.click('[data-testid="slides-new-slide-btn"]');
  await page.click('[data-testid="slides-add-text-btn"]');
  const id = await newest(page, "txt-");
  await page.dblclick(`[data-testid="slide-el-${id}"]`);
  await page.fill('[data-testid="slide-text-editor"]', "Gerçek arka uç notu");
  await page.click('[data-testid="slides-active-canvas"]', { position: { x: 2, y: 2 } });
  await page.fill('[data-testid="slides-inspector-title-input"]', "Kapanış Özeti");

  const file = join(suite.home, "sunum.md");
  await suite.host.control("/__velmora/test/dialog-answer", file);
  await page.keyboard.press("Control+Shift+s");
  await expect.poll(() => existsSync(file), { timeout: 15_000 }).toBe(true);
  const markdown = readFileSync(file, "utf8");
  for (const text of ["Kapanış Özeti", "Slayt 4 Başlığı", "Gerçek arka uç notu", "Teşekkürler"]) expect(markdown).toContain(text);
  expect(markdown.indexOf("Teşekkürler")).toBeLessThan(markdown.indexOf("Kapanış Özeti"));

  // Another edit, the snapshot timer, then the page starts again.
  await page.click('[data-testid="slides-add-text-btn"]');
  const second = await newest(page, "txt-");
  // The snapshot is written a while after the last edit: wait until it holds the new element.
  const snapshots = join(suite.home, "Dranvik", "Velmora", "recovery");
  const saved = () => (existsSync(snapshots) ? readdirSync(snapshots).some((f) => f.endsWith(".json") && readFileSync(join(snapshots, f), "utf8").includes(second)) : false);
  await expect.poll(saved, { timeout: 20_000 }).toBe(true);
  await page.reload();
  await page.waitForSelector('.vm-shell[data-initialized="true"]');
  await page.click('[data-testid="home-recovery-restore"]');
  await page.waitForSelector('[data-testid="slides-active-canvas"]');
  await page.fill('[data-testid="slides-jump-input"]', "4");
  await page.keyboard.press("Enter");
  await expect.poll(() => stageIds(page)).toEqual(expect.arrayContaining([id, second]));
  expect(await page.textContent(`[data-testid="slide-el-${id}"]`)).toBe("Gerçek arka uç notu");
  expect(errors).toEqual([]);
  await page.close();
});

testNeeding(missing)("a slide title typed in the inspector is there again after saving as pptx and reopening", async () => {
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await openPitchDeck(page);
  await page.click('[data-testid="slides-active-canvas"]', { position: { x: 2, y: 2 } });
  await page.fill('[data-testid="slides-inspector-title-input"]', "Yatırımcı Özeti");

  const file = join(suite.home, "baslik.pptx");
  await suite.host.control("/__velmora/test/dialog-answer", file);
  await page.keyboard.press("Control+Shift+s");
  await expect.poll(() => existsSync(file), { timeout: 15_000 }).toBe(true);

  // A copy, so that the open reads the file rather than showing the tab that saved it.
  const copy = join(suite.home, "yeniden.pptx");
  copyFileSync(file, copy);
  await suite.host.control("/__velmora/test/open-urls", [`file://${copy}`]);
  await expect.poll(() => page.textContent('.vm-tab[role="tab"][aria-selected="true"]'), { timeout: 15_000 }).toContain("yeniden");
  await page.waitForSelector('[data-testid="slides-active-canvas"]');
  await page.click('[data-testid="slides-active-canvas"]', { position: { x: 2, y: 2 } });
  await expect.poll(() => page.inputValue('[data-testid="slides-inspector-title-input"]')).toBe("Yatırımcı Özeti");
  expect(errors).toEqual([]);
  await page.close();
});

testNeeding(missing)("a step past the last slide shows the end screen, and the next step leaves the show", async () => {
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await openPitchDeck(page);
  const overlay = page.locator('[data-testid="slides-presenter-overlay"]');
  const endScreen = page.locator('[data-testid="presenter-end-screen"]');
  const ways: [string, () => Promise<void>][] = [
    ["Right", () => page.keyboard.press("ArrowRight")],
    ["Space", () => page.keyboard.press(" ")],
    ["Page Down", () => page.keyboard.press("PageDown")],
    ["a click on the slide", () => page.mouse.click(400, 300)],
  ];
  for (const [way, step] of ways) {
    await page.click('[data-testid="slides-present-btn"]');
    await overlay.waitFor();
    await page.keyboard.press("End");
    await step();
    await endScreen.waitFor({ timeout: 5_000 }).catch(() => {
      throw new Error(`${way} past the last slide showed no end screen`);
    });
    expect(await overlay.count(), way).toBe(1);
    // Left goes back to the last slide; the next step shows the end again, then leaves.
    await page.keyboard.press("ArrowLeft");
    await expect.poll(() => endScreen.count(), { message: way }).toBe(0);
    await step();
    await endScreen.waitFor();
    await step();
    await expect.poll(() => overlay.count(), { message: way }).toBe(0);
  }
  expect(errors).toEqual([]);
  await page.close();
});

testNeeding(missing)("a printed deck is every shown slide, one to a page, without the editor around it", async () => {
  const { page, errors } = await openApp(suite.browser, suite.host.url);
  await openPitchDeck(page);
  // One slide hidden: the show leaves it out, and so does the print.
  const thumbs = (await page.$$eval('[data-testid^="slides-thumb-"]', (els) => els.map((e) => e.getAttribute("data-testid")))).filter((id) => /^slides-thumb-\d+$/.test(id ?? "")).length;
  await page.click('[data-testid="slides-thumb-1"]');
  await page.click('[data-testid="slides-hide-btn"]');
  const pdf = await page.pdf({ format: "A4" });
  const pages = (pdf.toString("latin1").match(/\/Type\s*\/Page[^s]/g) ?? []).length;
  expect(pages).toBe(thumbs - 1);
  // Printed, the page shows the slides alone; afterwards the editor is back as it was.
  await page.emulateMedia({ media: "print" });
  await page.evaluate(() => window.dispatchEvent(new Event("beforeprint")));
  expect(await page.locator(".vm-slides-print-page").count()).toBe(thumbs - 1);
  expect(await page.locator('[data-testid="slides-active-canvas"]').isVisible()).toBe(false);
  expect(await page.locator(".vm-ribbon, .vm-ribbon-shell").first().isVisible()).toBe(false);
  await page.evaluate(() => window.dispatchEvent(new Event("afterprint")));
  await page.emulateMedia({ media: "screen" });
  await expect.poll(() => page.locator(".vm-slides-print-page").count()).toBe(0);
  expect(await page.locator('[data-testid="slides-active-canvas"]').isVisible()).toBe(true);
  expect(errors).toEqual([]);
  await page.close();
});
