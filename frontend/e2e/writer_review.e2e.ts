// The text editor's review tools in a plain browser over the in-page back end: comments, tracked
// changes, citations, template fields and mail merge, compare, properties, statistics, split view.
import { afterAll, beforeAll, expect, test } from "vitest";
import type { Browser, Page } from "playwright-core";
import { launchBrowser, openApp, serveDist, toastTexts, type StaticSite } from "./harness";
import { para, run, writerDoc } from "./writer_ui";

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

interface Hook {
  seedFile(path: string, format: string, document: unknown): void;
  queueOpenDialog(answer: string | null): void;
}

function hook<T>(page: Page, run: (h: Hook, arg: unknown) => T, arg?: unknown): Promise<T> {
  return page.evaluate(
    ([source, value]) => {
      const h = (window as unknown as { __vmTest: Hook }).__vmTest;
      return new Function("h", "arg", `return (${source})(h, arg);`)(h, value) as T;
    },
    [run.toString(), arg] as const,
  );
}

const heading = (level: number, text: string) => ({ type: "heading", level, align: "left", runs: [run(text)] });
const cellOf = (...blocks: unknown[]) => ({ blocks, colspan: 1, rowspan: 1, background: null, align: null });

async function openSeeded(page: Page, name: string, doc: unknown): Promise<void> {
  const path = `/docs/${name}.docx`;
  await hook(page, (h, a) => h.seedFile((a as [string, unknown])[0], "docx", (a as [string, unknown])[1]), [path, doc]);
  await hook(page, (h, p) => h.queueOpenDialog(p as string), path);
  await page.click('[data-testid="titlebar-open-btn"]');
  await expect.poll(() => page.textContent(".vm-tab.active .vm-tab-title")).toBe(`${name}.docx`);
  await page.waitForSelector(".ProseMirror");
}

const editorText = (page: Page) => page.textContent(".ProseMirror");
const activeTitle = (page: Page) => page.textContent(".vm-tab.active .vm-tab-title");
const clickTab = (page: Page, id: string) => page.click(`[data-testid="ribbon-tab-${id}"]`);

test("comments on a two-paragraph selection: filters, resolve all, copy as Markdown, clear", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await page.context().grantPermissions(["clipboard-read", "clipboard-write"], { origin: new URL(site.url).origin });
  await openSeeded(page, "Yorum", writerDoc("Yorum", [para(run("Birinci paragraf")), para(run("İkinci paragraf"))]));
  await page.click(".ProseMirror p:first-child");
  await page.keyboard.press("Control+a");
  await page.click('[data-testid="writer-comments-toggle"]');
  await page.fill('[data-testid="writer-comment-input"]', "  **Kalın** <b>değil</b>  ");
  await page.click('[data-testid="writer-comment-add-btn"]');
  await expect.poll(() => page.locator('[data-testid="writer-comment-card"]').count()).toBe(1);
  const card = page.locator('[data-testid="writer-comment-card"]').first();
  expect(await card.textContent()).toContain("“Birinci paragraf İkinci paragraf”");
  // Markup stays text.
  expect(await card.locator("b").count()).toBe(0);
  expect(await page.textContent('[data-testid="writer-comments-toggle"]')).toContain("Yorumlar (1)");

  // A second comment with no selection.
  await page.click(".ProseMirror p:last-child");
  await page.keyboard.press("End");
  await page.fill('[data-testid="writer-comment-input"]', "İkinci not");
  await page.click('[data-testid="writer-comment-add-btn"]');
  await expect.poll(() => page.textContent('[data-testid="writer-status-comments-btn"]')).toBe("2/2");
  // Resolve the newest through its card, then filter.
  await page.locator('[data-testid="writer-comment-card"]').first().locator('button[title="Çözüldü"]').click();
  await expect.poll(() => page.textContent('[data-testid="writer-status-comments-btn"]')).toBe("1/2");
  await page.click('[data-testid="writer-comments-filter-resolved"]');
  expect(await page.locator('[data-testid="writer-comment-card"]').count()).toBe(1);
  await page.click('[data-testid="writer-comments-filter-open"]');
  expect(await page.locator('[data-testid="writer-comment-card"]').first().textContent()).toContain("değil");
  await page.click('[data-testid="writer-comments-resolve-all-btn"]');
  expect(await toastTexts(page)).toContain("1 yorum çözüldü olarak işaretlendi");
  expect(await page.locator('[data-testid="writer-comments-resolve-all-btn"]').count()).toBe(0);

  await page.click('[data-testid="writer-comments-copy-btn"]');
  await expect.poll(() => page.evaluate(() => navigator.clipboard.readText())).toBe(
    '- [x] **Velmora**: İkinci not\n- [x] **Velmora** ("Birinci paragraf İkinci paragraf"): **Kalın** <b>değil</b>',
  );
  expect(await toastTexts(page)).toContain("2 yorum Markdown olarak kopyalandı");

  await page.click('[data-testid="writer-comments-clear-btn"]');
  await expect.poll(() => page.locator('[data-testid="writer-status-comments-btn"]').count()).toBe(0);
  expect(await toastTexts(page)).toContain("Tüm belge yorumları temizlendi");
  expect(errors).toEqual([]);
});

test("a refused clipboard write is told as a failure, not a copy", async () => {
  const { page } = await openApp(browser, site.url);
  await openSeeded(page, "Pano", writerDoc("Pano", [para(run("Metin"))]));
  await page.evaluate(() => {
    Object.defineProperty(navigator, "clipboard", { value: { writeText: () => Promise.reject(new Error("denied")), readText: () => Promise.resolve("") }, configurable: true });
  });
  await page.click('[data-testid="writer-comments-toggle"]');
  await page.fill('[data-testid="writer-comment-input"]', "not");
  await page.click('[data-testid="writer-comment-add-btn"]');
  await page.click('[data-testid="writer-comments-copy-btn"]');
  await expect.poll(() => toastTexts(page)).toContain("Pano metni almadı");
  expect((await toastTexts(page)).some((t) => t.includes("kopyalandı"))).toBe(false);
});

test("tracking: typing is one entry, Mark Deletion, accept and reject one, undo", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await openSeeded(page, "İz", writerDoc("İz", [para(run("eski metin burada"))]));
  await clickTab(page, "review");
  await page.click('[data-testid="writer-track-changes-btn"]');
  await page.click(".ProseMirror p");
  await page.keyboard.press("End");
  await page.keyboard.type(" yeni");
  await expect.poll(() => page.textContent('[data-testid="writer-revisions-toggle"]')).toBe("1");
  await page.click('[data-testid="writer-revisions-toggle"]');
  // A change made here carries the time it was made.
  const items = await page.locator('[data-testid="writer-revision-item"]').allTextContents();
  expect(items).toHaveLength(1);
  expect(items[0]).toMatch(/^Eklendi yeni\d{4}-\d{2}-\d{2} \d{2}:\d{2}$/);

  // Mark the word "metin" as deleted: it stays, struck through.
  await page.evaluate(() => {
    const p = document.querySelector(".ProseMirror p")!;
    const node = p.firstChild!.firstChild ?? p.firstChild!;
    const range = document.createRange();
    range.setStart(node, 5);
    range.setEnd(node, 10);
    const sel = window.getSelection()!;
    sel.removeAllRanges();
    sel.addRange(range);
  });
  await page.click('[data-testid="writer-mark-deleted-btn"]');
  await expect.poll(() => page.locator(".ProseMirror del").allTextContents()).toEqual(["metin"]);
  expect(await page.locator('[data-testid="writer-revision-item"]').count()).toBe(2);

  // Accept the deletion: the word goes. Reject the insertion: the typed text goes.
  await page.locator('[data-testid="writer-revision-item"]', { hasText: "Silindi" }).locator('[data-testid="writer-rev-accept-btn"]').click();
  await expect.poll(() => editorText(page)).toBe("eski  burada yeni");
  await page.locator('[data-testid="writer-revision-item"]').first().locator('[data-testid="writer-rev-reject-btn"]').click();
  await expect.poll(() => editorText(page)).toBe("eski  burada");
  expect(await page.textContent('[data-testid="writer-revisions-panel"]')).toContain("Henüz izlenen ekleme veya silme yok.");

  // The editor's undo takes the reject back.
  await page.click(".ProseMirror p");
  await page.keyboard.press("Control+z");
  await expect.poll(() => editorText(page)).toBe("eski  burada yeni");
  expect(errors).toEqual([]);
});

test("accept all clears tracked runs inside a table and a list", async () => {
  const { page } = await openApp(browser, site.url);
  const blocks = [
    { type: "table", rows: [{ isHeader: false, cells: [cellOf(para(run("hücre"), run(" eklendi", { revision: "ins" }))), cellOf(para(run("sil", { revision: "del" })))] }] },
    { type: "bulletList", items: [[para(run("madde"), run(" yeni", { revision: "ins" }))]] },
  ];
  await openSeeded(page, "Tablo", writerDoc("Tablo", blocks));
  await expect.poll(() => page.textContent('[data-testid="writer-revisions-toggle"]')).toBe("3");
  await clickTab(page, "review");
  await page.click('[data-testid="writer-accept-all-btn"]');
  await expect.poll(() => page.locator(".ProseMirror ins, .ProseMirror del").count()).toBe(0);
  expect(await page.textContent(".ProseMirror td")).toBe("hücre eklendi");
  expect(await page.textContent(".ProseMirror li")).toBe("madde yeni");
  expect(await toastTexts(page)).toContain("Tümünü Kabul Et");
  expect(await page.textContent('[data-testid="writer-revisions-toggle"]')).toBe("");
});

test("citations survive a reload; an IEEE cite and a bibliography", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await openSeeded(page, "Atıf", writerDoc("Atıf", [para(run("Metin"))]));
  await page.click('[data-testid="writer-citations-btn"]');
  await page.fill('[data-testid="writer-citation-author"]', "Öztürk, Ayşe");
  await page.fill('[data-testid="writer-citation-title"]', "Deniz Notları");
  await page.fill('[data-testid="writer-citation-year"]', "2021");
  await page.click('[data-testid="writer-citation-add-btn"]');
  await expect.poll(() => page.locator('[data-testid="writer-citation-item"]').count()).toBe(1);
  expect(await page.evaluate(() => JSON.parse(localStorage.getItem("velmora.citations.v1") ?? "[]").length)).toBe(1);

  await page.reload();
  await page.waitForSelector('.vm-shell[data-initialized="true"]');
  await openSeeded(page, "Atıf2", writerDoc("Atıf2", [para(run("Metin"))]));
  await page.click(".ProseMirror p");
  await page.keyboard.press("End");
  await page.click('[data-testid="writer-citations-btn"]');
  expect(await page.textContent('[data-testid="writer-citation-item"]')).toContain("Öztürk, Ayşe (2021) — Deniz Notları");
  await page.selectOption('[data-testid="writer-citation-style-select"]', "ieee");
  await page.click('[data-testid="writer-citation-insert-btn"]');
  await expect.poll(() => editorText(page)).toBe("Metin[1] ");
  expect(await toastTexts(page)).toContain("Metin içi atıf eklendi");

  await page.click('[data-testid="writer-citations-btn"]');
  await page.selectOption('[data-testid="writer-citation-style-select"]', "apa");
  await page.click('[data-testid="writer-citation-bib-btn"]');
  await expect.poll(() => page.textContent(".ProseMirror h2")).toBe("Kaynakça");
  expect(await page.locator(".ProseMirror > p").last().textContent()).toBe("Öztürk, Ayşe (2021). Deniz Notları.");
  expect(await toastTexts(page)).toContain("Kaynakça bölümü eklendi (1 kaynak)");
  expect(errors).toEqual([]);
});

test("filling the template fields replaces them in the text", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await openSeeded(page, "Şablon", writerDoc("Şablon", [para(run("Sayın {{Ad_Soyad}}, {{ Tutar }} TL")), para(run("{{Ad_Soyad}}"))]));
  await clickTab(page, "insert");
  await page.click('[data-testid="writer-variables-btn"]');
  await page.fill('[data-testid="writer-var-input-Ad_Soyad"]', "Ada Yıldız");
  await page.fill('[data-testid="writer-var-input-Tutar"]', "1.250");
  expect(await page.textContent('[data-testid="writer-variables-apply-btn"]')).toBe("Tümünü Doldur (2)");
  await page.click('[data-testid="writer-variables-apply-btn"]');
  await expect.poll(() => editorText(page)).toBe("Sayın Ada Yıldız, 1.250 TLAda Yıldız");
  expect(await toastTexts(page)).toContain("2 şablon alanı belgeye uygulandı");
  expect(errors).toEqual([]);
});

test("mail merge from pasted CSV opens the merged document with a page break", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await openSeeded(page, "Mektup", writerDoc("Mektup", [para(run("Sayın {{Ad}}"))]));
  await clickTab(page, "insert");
  await page.click('[data-testid="writer-variables-btn"]');
  await page.click('[data-testid="writer-mailmerge-tab"]');
  await page.fill('[data-testid="writer-mailmerge-csv"]', 'Ad;Şehir\nAda;İzmir\n"Bora ""B""";Ankara');
  expect(await page.textContent('[data-testid="writer-mailmerge-run-btn"]')).toBe("Toplu Belge Üret (2)");
  await page.click('[data-testid="writer-mailmerge-run-btn"]');
  await expect.poll(() => activeTitle(page)).toBe("Mektup — Birleştirilmiş (2)");
  await page.waitForSelector(".ProseMirror .vm-page-break");
  expect(await page.locator(".ProseMirror > p").allTextContents()).toEqual(["Sayın Ada", 'Sayın Bora "B"']);
  expect(await toastTexts(page)).toContain("2 kayıtlık birleştirilmiş belge yeni sekmede açıldı");
  expect(errors).toEqual([]);
});

test("a merge past 100,000 blocks is refused with a notice naming the limit in the interface's digits", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await openSeeded(page, "Uzun", writerDoc("Uzun", [para(run("Sayın {{Ad}}"))]));
  await clickTab(page, "insert");
  await page.click('[data-testid="writer-variables-btn"]');
  await page.click('[data-testid="writer-mailmerge-tab"]');
  // 50,001 copies of one block and 50,000 page breaks between them: one block past the limit.
  // Set in one step: typing 50,001 lines into the field would take minutes.
  await page.$eval('[data-testid="writer-mailmerge-csv"]', (area, count) => {
    const text = ["Ad", ...Array.from({ length: count }, (_, i) => `K${i}`)].join("\n");
    Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, "value")!.set!.call(area, text);
    area.dispatchEvent(new Event("input", { bubbles: true }));
  }, 50_001);
  expect(await page.textContent('[data-testid="writer-mailmerge-run-btn"]')).toBe("Toplu Belge Üret (50001)");
  await page.click('[data-testid="writer-mailmerge-run-btn"]');
  await expect.poll(() => toastTexts(page)).toContain("Birleştirilmiş belge 100.000 bloğu aşar; daha az kayıt kullanın");
  expect(await activeTitle(page)).toBe("Uzun.docx");
  expect(errors).toEqual([]);
});

test("comparing with another text tab opens a report with marked lines", async () => {
  const { page, errors } = await openApp(browser, site.url);
  await openSeeded(page, "Eski", writerDoc("Eski", [para(run("A")), para(run("B")), para(run("C"))]));
  await openSeeded(page, "Yeni", writerDoc("Yeni", [para(run("A")), para(run("C")), para(run("D"))]));
  await clickTab(page, "review");
  await page.click('[data-testid="writer-compare-btn"]');
  expect(await page.textContent('[data-testid="writer-compare-added"]')).toBe("+1 eklenen");
  expect(await page.textContent('[data-testid="writer-compare-removed"]')).toBe("−1 silinen");
  await page.click('[data-testid="writer-compare-open-doc-btn"]');
  await expect.poll(() => activeTitle(page)).toBe("Karşılaştırma — Yeni");
  await page.waitForSelector(".ProseMirror ins");
  expect(await page.locator(".ProseMirror ins").allTextContents()).toEqual(["D"]);
  expect(await page.locator(".ProseMirror del").allTextContents()).toEqual(["B"]);
  expect(await toastTexts(page)).toContain("İzlenen değişiklik raporu yeni sekmede açıldı");
  expect(errors).toEqual([]);
});

test("properties, Control+Shift+C statistics, and a heading jump in the split view", async () => {
  const { page, errors } = await openApp(browser, site.url);
  const filler = Array.from({ length: 40 }, (_, i) => para(run(`Satır ${i} kısa bir cümle.`)));
  await openSeeded(page, "Rapor", writerDoc("Rapor", [heading(1, "Giriş"), ...filler, heading(2, "Sonuç"), para(run("Son söz burada."))]));

  await clickTab(page, "review");
  await page.click('[data-testid="writer-meta-btn"]');
  await page.fill('[data-testid="writer-meta-title"]', "  ");
  await page.fill('[data-testid="writer-meta-author"]', "Ada Yıldız");
  await page.click('[data-testid="writer-meta-save-btn"]');
  expect(await toastTexts(page)).toContain("Belge meta verileri güncellendi (.docx / .odt / PDF)");
  await page.click('[data-testid="writer-meta-btn"]');
  expect(await page.inputValue('[data-testid="writer-meta-title"]')).toBe("Rapor");
  expect(await page.inputValue('[data-testid="writer-meta-author"]')).toBe("Ada Yıldız");
  await page.keyboard.press("Escape");
  await expect.poll(() => page.locator('[data-testid="writer-meta-modal"]').count()).toBe(0);

  await page.keyboard.press("Control+Shift+C");
  await page.waitForSelector('[data-testid="writer-stats-modal"]');
  expect(await page.textContent('[data-testid="writer-stats-statsSentences"]')).toBe("41");
  expect(await page.textContent('[data-testid="writer-stats-keywords"]')).toContain("satır ×40");
  await page.keyboard.press("Control+Shift+C");
  await expect.poll(() => page.locator('[data-testid="writer-stats-modal"]').count()).toBe(0);

  await page.click('[data-testid="writer-split-view-btn"]');
  await page.waitForSelector('[data-testid="writer-split-view"]');
  await page.locator('[data-testid="writer-split-view"] button', { hasText: "Sonuç" }).click();
  await expect.poll(() => page.evaluate(() => window.getSelection()?.anchorNode?.parentElement?.closest("h2")?.textContent ?? null)).toBe("Sonuç");
  await page.click('[data-testid="writer-split-close-btn"]');
  expect(await page.locator('[data-testid="writer-split-view"]').count()).toBe(0);
  expect(errors).toEqual([]);
});
