// The page in a plain browser: no shell object, so it runs on the in-page back end; the four themes
// and both interface languages.
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, expect, test } from "vitest";
import type { Browser, Page } from "playwright-core";
import { ARTIFACTS, launchBrowser, openApp, serveDist, watchErrors, type StaticSite } from "./harness";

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

/** Picks a value in the settings dialog's general page and closes the dialog again. */
async function chooseSetting(page: Page, testId: string, value: string): Promise<void> {
  await page.click('[data-testid="open-settings-btn"]');
  await page.click('[data-testid="settings-tab-general"]');
  await page.selectOption(`[data-testid="${testId}"]`, value);
  await page.click('[data-testid="settings-close-btn"]');
}

async function openPage(): Promise<{ page: Page; errors: string[] }> {
  const page = await browser.newPage({ viewport: { width: 1380, height: 880 } });
  const errors = watchErrors(page);
  await page.goto(site.url);
  await page.waitForSelector('.vm-shell[data-initialized="true"]');
  return { page, errors };
}

const rootStyle = (page: Page) =>
  page.evaluate(() => {
    const css = getComputedStyle(document.documentElement);
    return {
      theme: document.documentElement.getAttribute("data-theme"),
      bg: css.getPropertyValue("--vm-bg").trim(),
      accent: css.getPropertyValue("--vm-accent").trim(),
      font: css.getPropertyValue("--vm-font-ui").trim(),
      scheme: css.colorScheme,
      body: getComputedStyle(document.body).backgroundColor,
    };
  });

test("without the shell object the page runs on the in-page back end", async () => {
  const { page, errors } = await openPage();
  const state = await page.evaluate(() => ({
    hook: typeof (window as unknown as { __vmTest?: { seedFile?: unknown } }).__vmTest?.seedFile,
    shell: "__VELMORA_SHELL__" in window,
  }));
  expect(state).toEqual({ hook: "function", shell: false });
  await page.click('[data-testid="statusbar-version-btn"]');
  await expect.poll(() => page.textContent('[data-testid="settings-modal"]')).toContain("web-memory");
  expect(errors).toEqual([]);
  await page.close();
});

test("shows the four themes", async () => {
  const { page, errors } = await openPage();
  const expected: Record<string, { bg: string; accent: string; scheme: string; body: string }> = {
    "deep-sea-light": { bg: "#e9f2f9", accent: "#0e6785", scheme: "light", body: "rgb(233, 242, 249)" },
    "deep-sea-dark": { bg: "#081322", accent: "#38bdf8", scheme: "dark", body: "rgb(8, 19, 34)" },
    "warm-paper": { bg: "#f5efe6", accent: "#9a4a1c", scheme: "light", body: "rgb(245, 239, 230)" },
    "high-contrast": { bg: "#000", accent: "#ffe600", scheme: "dark", body: "rgb(0, 0, 0)" },
  };
  const fonts = new Set<string>();
  for (const [theme, want] of Object.entries(expected)) {
    await chooseSetting(page, "settings-theme-select", theme);
    await expect.poll(async () => (await rootStyle(page)).theme).toBe(theme);
    const got = await rootStyle(page);
    expect({ bg: got.bg, accent: got.accent, scheme: got.scheme, body: got.body }).toEqual(want);
    fonts.add(got.font);
    await page.waitForTimeout(300); // let the short colour transitions finish
    await page.screenshot({ path: join(ARTIFACTS, `theme-${theme}.png`) });
  }
  expect(fonts.size).toBe(1);

  // An id that is none of the four leaves the default colours in force.
  await page.evaluate(() => document.documentElement.setAttribute("data-theme", "no-such-theme"));
  expect(await rootStyle(page)).toMatchObject({ bg: "#e9f2f9", scheme: "light" });
  expect(errors).toEqual([]);
  await page.close();
});

test("switches the interface language and remembers it", async () => {
  const { page, errors } = await openPage();
  // The in-page settings start in Turkish.
  await expect.poll(() => page.textContent('[data-testid="home-hub"] h2')).toBe("Yeni Belge Oluştur");
  await chooseSetting(page, "settings-language-select", "en");
  await expect.poll(() => page.textContent('[data-testid="home-hub"] h2')).toBe("Create New Document");
  expect(await page.textContent(".vm-statusbar")).toContain("Ready");
  expect(await page.evaluate(() => localStorage.getItem("com.dranvik.preferredLanguage"))).toBe("en");
  // The page's own title and language attribute never follow the interface.
  expect(await page.evaluate(() => document.documentElement.lang)).toBe("tr");
  await page.click('.vm-card[data-kind="calc"]');
  await expect.poll(() => page.textContent(".vm-tab.active .vm-tab-title")).toBe("Untitled Workbook");
  await page.screenshot({ path: join(ARTIFACTS, "language-en.png") });
  expect(errors).toEqual([]);
  await page.close();
});

test("the settings language overrides a stored preference and becomes the new one", async () => {
  const page = await browser.newPage();
  await page.addInitScript(() => {
    if (!sessionStorage.getItem("seeded")) {
      localStorage.setItem("com.dranvik.preferredLanguage", "en");
      sessionStorage.setItem("seeded", "1");
    }
  });
  await page.goto(site.url);
  await page.waitForSelector('.vm-shell[data-initialized="true"]');
  await expect.poll(() => page.textContent('[data-testid="home-hub"] h2')).toBe("Yeni Belge Oluştur");
  expect(await page.evaluate(() => localStorage.getItem("com.dranvik.preferredLanguage"))).toBe("tr");
  await page.close();
});

test("with more tabs than the strip shows, the active one is in sight and the mouse wheel reaches the others", async () => {
  const { page, errors } = await openPage();
  for (let i = 0; i < 12; i++) {
    await page.click('[data-testid="nav-home-btn"]');
    await page.click('[data-testid="home-new-writer"]');
    await page.waitForSelector(`.vm-tab:nth-child(${i + 1}).active`);
  }
  // How much of a tab lies inside the strip's visible part, in pixels.
  const inSight = (selector: string) =>
    page.evaluate((sel) => {
      const strip = document.querySelector(".vm-tabs")!.getBoundingClientRect();
      const tab = document.querySelector(sel)!.getBoundingClientRect();
      return { hidden: Math.max(0, strip.left - tab.left) + Math.max(0, tab.right - strip.right), overflow: document.querySelector(".vm-tabs")!.scrollWidth > strip.width };
    }, selector);
  expect((await inSight(".vm-tab:last-child")).overflow).toBe(true);
  await expect.poll(async () => (await inSight(".vm-tab.active")).hidden).toBeLessThan(1);

  const strip = (await page.locator(".vm-tabs").boundingBox())!;
  await page.mouse.move(strip.x + strip.width / 2, strip.y + strip.height / 2);
  await page.mouse.wheel(0, -5000);
  await expect.poll(async () => (await inSight(".vm-tab:first-child")).hidden).toBeLessThan(1);
  await page.click(".vm-tab:first-child");
  await page.mouse.wheel(0, 5000);
  await expect.poll(async () => (await inSight(".vm-tab:last-child")).hidden).toBeLessThan(1);
  await page.click(".vm-tab:last-child .vm-tab-title");
  await expect.poll(() => page.getAttribute(".vm-tab:last-child", "aria-selected")).toBe("true");
  expect(errors).toEqual([]);
  await page.close();
});

test("printing shows the document without the editors' panels and keeps its colours", async () => {
  const { page, errors } = await openApp(browser, site.url);
  const shown = (selector: string) =>
    page.$eval(selector, (el) => ({ display: getComputedStyle(el).display !== "none", colours: getComputedStyle(el).printColorAdjust }));
  await page.click('[data-testid="home-new-calc"]');
  await page.waitForSelector('[data-testid="calc-canvas"]');
  await page.emulateMedia({ media: "print" });
  expect(await shown(".vm-calc-formula-bar")).toMatchObject({ display: false });
  expect(await shown(".vm-calc-sheetbar")).toMatchObject({ display: false });
  expect(await shown('[data-testid="calc-canvas"]')).toEqual({ display: true, colours: "exact" });
  await page.emulateMedia({ media: "screen" });
  await page.click('[data-testid="nav-home-btn"]');
  await page.click('[data-testid="home-new-slides"]');
  await page.waitForSelector('[data-testid="slides-inspector"]');
  await page.emulateMedia({ media: "print" });
  expect(await shown('[data-testid="slides-inspector"]')).toMatchObject({ display: false });
  expect(await shown('[data-testid^="slide-el-"]')).toEqual({ display: true, colours: "exact" });
  expect(errors).toEqual([]);
  await page.close();
});

test("the slide ribbon's font buttons are named in the interface language", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await page.click('[data-testid="home-new-slides"]');
  await page.click('[data-testid^="slide-el-"]');
  await page.waitForSelector('[data-testid="slides-font-group"]');
  const titles = () => page.$$eval('[data-testid="slides-font-group"] button', (b) => b.slice(0, 2).map((x) => x.getAttribute("title")));
  expect(await titles()).toEqual(["Kalın", "İtalik"]);
  await chooseSetting(page, "settings-language-select", "en");
  await expect.poll(titles).toEqual(["Bold", "Italic"]);
  expect(errors).toEqual([]);
  await page.close();
});

/** A new text document in the smallest window, its ribbon drawn. */
async function smallWriter(): Promise<{ page: Page; errors: string[] }> {
  const page = await browser.newPage({ viewport: { width: 900, height: 560 } });
  const errors = watchErrors(page);
  await page.goto(site.url);
  await page.waitForSelector('.vm-shell[data-initialized="true"]');
  await page.click('[data-testid="home-new-writer"]');
  await page.waitForSelector(".vm-ribbon-deck .vm-rgroup");
  return { page, errors };
}

test("in the smallest window the mouse wheel brings the ribbon's last group into sight", async () => {
  const { page, errors } = await smallWriter();
  const lastHidden = () =>
    page.evaluate(() => {
      const deck = document.querySelector(".vm-ribbon-deck")!.getBoundingClientRect();
      const groups = document.querySelectorAll(".vm-ribbon-deck .vm-rgroup");
      return Math.max(0, groups[groups.length - 1].getBoundingClientRect().right - deck.right);
    });
  expect(await lastHidden()).toBeGreaterThan(0);
  const deck = (await page.locator(".vm-ribbon-deck").boundingBox())!;
  await page.mouse.move(deck.x + deck.width / 2, deck.y + deck.height / 2);
  await page.mouse.wheel(0, 4000);
  await expect.poll(lastHidden).toBeLessThan(1);
  expect(errors).toEqual([]);
  await page.close();
});

test("in the smallest window the ribbon's end arrows show where groups are hidden and bring them in", async () => {
  const { page, errors } = await smallWriter();
  const ends = () => page.evaluate(() => ["start", "end"].filter((end) => document.querySelector(`[data-testid="ribbon-scroll-${end}"]`) !== null));
  await expect.poll(ends).toEqual(["end"]);
  // The deck keeps its whole height for the groups: no scroll bar under them.
  const scrollBar = (d: HTMLElement) => {
    const style = getComputedStyle(d);
    return d.offsetHeight - d.clientHeight - parseFloat(style.borderTopWidth) - parseFloat(style.borderBottomWidth);
  };
  expect(await page.$eval(".vm-ribbon-deck", scrollBar)).toBe(0);
  for (let i = 0; i < 10 && (await ends()).includes("end"); i++) {
    await page.click('[data-testid="ribbon-scroll-end"]');
    await page.waitForTimeout(400);
  }
  expect(await ends()).toEqual(["start"]);
  const lastRight = await page.evaluate(() => {
    const groups = document.querySelectorAll(".vm-ribbon-deck .vm-rgroup");
    return groups[groups.length - 1].getBoundingClientRect().right - document.querySelector(".vm-ribbon-deck")!.getBoundingClientRect().right;
  });
  expect(lastRight).toBeLessThan(1);
  await page.click('[data-testid="ribbon-scroll-start"]');
  await expect.poll(ends).toContain("end");
  expect(errors).toEqual([]);
  await page.close();
});

// Every label of the frame reads whole: ribbon buttons, group names and tabs of each editor, the
// title bar's tabs and buttons and the status bars, in the smallest and the default window, in
// both languages. A label counts as whole when its text needs no more width than it has and no
// control of its group lies over it. The text editor is also seen with tracking on (one more review
// button) and with the cursor in a table (a tab of table tools); in the default window each of its
// ribbon tabs fits without scrolling.
for (const [width, height] of [
  [900, 560],
  [1380, 880],
] as const) {
  test(`at ${width} × ${height} every ribbon, tab and status label reads whole in both languages`, { timeout: 240_000 }, async () => {
    const page = await browser.newPage({ viewport: { width, height } });
    const errors = watchErrors(page);
    await page.goto(site.url);
    await page.waitForSelector('.vm-shell[data-initialized="true"]');
    // Wider ribbons scroll sideways in a small window; the text editor's fit the default one.
    let fits = false;
    const cut = () =>
      page.evaluate((fits) => {
        const labels =
          ".vm-ribbon-shell button, .vm-rhero-label, .vm-rgroup-label, .vm-tab-title, .vm-titlebar button, .vm-statusbar button, .vm-statusbar span, .vm-editor-status button, .vm-editor-status span";
        const found = Array.from(document.querySelectorAll<HTMLElement>(labels))
          .filter((e) => e.offsetParent !== null && e.clientWidth > 0 && e.scrollWidth > e.clientWidth)
          .map((e) => `${(e.textContent ?? "").trim()} (${e.scrollWidth} > ${e.clientWidth})`);
        for (const group of Array.from(document.querySelectorAll<HTMLElement>(".vm-rgroup"))) {
          const label = group.querySelector(".vm-rgroup-label")?.getBoundingClientRect();
          if (!label) continue;
          for (const control of Array.from(group.querySelectorAll<HTMLElement>(".vm-rgroup-body button, .vm-rgroup-body select, .vm-rgroup-body input"))) {
            const box = control.getBoundingClientRect();
            if (control.offsetParent === null || box.width === 0) continue;
            const overlap = Math.min(box.bottom, label.bottom) - Math.max(box.top, label.top) > 0.5 && Math.min(box.right, label.right) - Math.max(box.left, label.left) > 0.5;
            if (overlap) found.push(`${(control.textContent ?? "").trim() || control.title} over ${group.querySelector(".vm-rgroup-label")!.textContent}`);
          }
        }
        const deck = document.querySelector<HTMLElement>(".vm-ribbon-deck");
        if (fits && deck && deck.scrollWidth > deck.clientWidth + 1) found.push(`ribbon cut off (${deck.scrollWidth} > ${deck.clientWidth})`);
        return found;
      }, fits);
    const found: string[] = [];
    const everyTab = async (language: string, also = "") => {
      for (const tab of await page.$$eval(".vm-ribbon-tab", (b) => b.map((x) => x.getAttribute("data-testid")))) {
        await page.click(`[data-testid="${tab}"]`);
        for (const label of await cut()) found.push(`${language} ${tab}${also}: ${label}`);
      }
    };
    for (const language of ["tr", "en"]) {
      await chooseSetting(page, "settings-language-select", language);
      for (const open of ['[data-testid="home-new-writer"]', '[data-testid="home-new-calc"]', '[data-testid="home-new-slides"]', '[data-testid="home-tpl-pdf"]']) {
        await page.click('[data-testid="nav-home-btn"]');
        await page.click(open);
        await page.waitForSelector(".vm-ribbon-tab");
        await everyTab(language);
      }
      await page.click('[data-testid="nav-home-btn"]');
      await page.click('[data-testid="home-new-writer"]');
      await page.waitForSelector(".ProseMirror");
      fits = width >= 1380;
      await everyTab(language, " in the default window");
      await page.click('[data-testid="ribbon-tab-review"]');
      await page.click('[data-testid="writer-track-changes-btn"]');
      for (const label of await cut()) found.push(`${language} review with tracking: ${label}`);
      await page.click('[data-testid="ribbon-tab-insert"]');
      await page.click('[data-testid="writer-insert-table-btn"]');
      await page.click('[data-testid="writer-table-grid-picker"] [data-row="2"][data-col="3"]');
      await page.waitForSelector('[data-testid="ribbon-tab-table"]');
      await everyTab(language, " with the table tools");
      fits = false;
    }
    expect(found).toEqual([]);
    expect(errors).toEqual([]);
    await page.close();
  });
}

test("Ctrl+wheel over a text page, a grid or a slide zooms it a step each way; the wheel alone does not zoom", async () => {
  const cases = [
    { kind: "writer", over: ".vm-writer-scroll", zoom: '[data-testid="writer-zoom-reset"]', steps: ["110%", "100%"] },
    { kind: "calc", over: '[data-testid="calc-canvas"]', zoom: '[data-testid="calc-zoom-select"]', steps: ["115", "100"] },
    { kind: "slides", over: ".vm-slides-canvas-area", zoom: '[data-testid="slides-zoom-reset"]', steps: ["110%", "100%"] },
  ];
  for (const { kind, over, zoom, steps } of cases) {
    const { page, errors } = await openApp(browser, site.url);
    await page.click(`[data-testid="home-new-${kind}"]`);
    const box = (await page.locator(over).boundingBox())!;
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    const shown = () => page.$eval(zoom, (el) => (el instanceof HTMLSelectElement ? el.value : (el.textContent ?? "")));
    await page.mouse.wheel(0, -100);
    await page.waitForTimeout(300);
    const plain = await shown();
    await page.keyboard.down("Control");
    await page.mouse.wheel(0, -100);
    await expect.poll(shown).toBe(steps[0]);
    await page.mouse.wheel(0, 100);
    await expect.poll(shown).toBe(steps[1]);
    await page.keyboard.up("Control");
    expect({ kind, plain, errors }).toEqual({ kind, plain: steps[1], errors: [] });
    await page.close();
  }
});
