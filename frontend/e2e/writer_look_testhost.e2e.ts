// The text editor over the real back end, as a person first meets it: a new document takes the
// keys, a page break is labelled in the interface's language, words typed after a footnote's
// marker are body text, the palette inserts a footnote as the Insert tab does, Track Changes stays on across a switch to another tab, the words a
// comment is on are marked, the floating format bar follows its selection, hidden text
// stays unseen and hidden, a list item's further paragraph stands under its item's text, a
// docx's lists show their own bullets at their own indents, and its letters spaced wider and
// closer show so and keep it through a save.
import { execFileSync } from "node:child_process";
import { existsSync } from "node:fs";
import { join, resolve } from "node:path";
import { expect, test } from "vitest";
import type { Page } from "playwright-core";
import { TESTHOST } from "./harness";
import { testHostPerTest } from "./hosted";
import { missingPieces, testNeeding } from "./requires";

const missing = missingPieces([TESTHOST]);
const withHost = testHostPerTest("writer-look", missing.length === 0);

async function newText(page: Page): Promise<void> {
  await page.click('[data-testid="nav-home-btn"]');
  await page.click('[data-testid="home-new-writer"]');
  await page.waitForSelector(".ProseMirror");
}

testNeeding(missing)("after New the caret is in the page: typed keys and Enter go into the text", async () => {
  await withHost(async (_host, _home, page) => {
    await newText(page);
    const blocks = () => page.locator(".ProseMirror > *").count();
    const before = await blocks();
    await page.keyboard.type("Typed at once");
    await page.keyboard.press("Enter");
    await expect.poll(() => page.textContent(".ProseMirror")).toContain("Typed at once");
    expect(await blocks()).toBe(before + 1);
    expect(await page.locator('[data-testid="writer-meta-modal"]').count()).toBe(0);
  });
});

testNeeding(missing)("a page break is labelled in the interface's language", async () => {
  await withHost(async (_host, _home, page) => {
    await page.click('[data-testid="open-settings-btn"]');
    await page.click('[data-testid="settings-tab-general"]');
    await page.selectOption('[data-testid="settings-language-select"]', "en");
    await page.click('[data-testid="settings-close-btn"]');
    await newText(page);
    await page.click('[data-testid="ribbon-tab-insert"]');
    await page.click('[data-testid="writer-page-break-btn"]');
    await expect.poll(() => page.textContent(".ProseMirror .vm-page-break")).toBe("Page Break");
  });
});

testNeeding(missing)("words typed after a footnote's marker are not superscript", async () => {
  await withHost(async (_host, _home, page) => {
    await newText(page);
    await page.keyboard.press("Control+End");
    await page.keyboard.type("Claim");
    await page.click('[data-testid="ribbon-tab-insert"]');
    await page.click('[data-testid="writer-insert-footnote-btn"]');
    const claim = page.locator(".ProseMirror > p", { hasText: "Claim" });
    await claim.locator("sup").waitFor();
    await page.keyboard.type(" goes on");
    await expect.poll(() => claim.textContent()).toBe("Claim[1] goes on");
    expect(await claim.locator("sup").allTextContents()).toEqual(["[1]"]);
  });
});

testNeeding(missing)("the palette's Footnote inserts a note at the caret, in both languages; each editor offers its own Insert commands", async () => {
  await withHost(async (_host, _home, page) => {
    await newText(page);
    await page.keyboard.press("Control+End");
    await page.keyboard.type("Claim");
    const palette = async (query: string) => {
      await page.keyboard.press("Control+k");
      await page.fill('[data-testid="command-palette-input"]', query);
    };
    // The interface starts in Turkish: the entry is the Insert tab's "Dipnot".
    await palette("dipnot");
    await expect.poll(() => page.textContent('[data-testid="palette-item-writer-footnote"]')).toContain("Dipnot");
    await page.keyboard.press("Enter");
    const claim = page.locator(".ProseMirror > p", { hasText: "Claim" });
    await claim.locator("sup").waitFor();
    await page.keyboard.type(" goes on");
    await expect.poll(() => claim.textContent()).toBe("Claim[1] goes on");
    await expect.poll(() => page.locator(".ProseMirror > p").last().textContent()).toMatch(/^\[1\] /);
    // In English the entry reads "Footnote" and numbers the next note.
    await page.click('[data-testid="open-settings-btn"]');
    await page.click('[data-testid="settings-tab-general"]');
    await page.selectOption('[data-testid="settings-language-select"]', "en");
    await page.click('[data-testid="settings-close-btn"]');
    await claim.click();
    await page.keyboard.press("End");
    await palette("footnote");
    await expect.poll(() => page.textContent('[data-testid="palette-item-writer-footnote"]')).toContain("Footnote");
    await page.keyboard.press("Enter");
    await expect.poll(() => claim.textContent()).toBe("Claim[1] goes on[2]");
    await expect.poll(() => page.locator(".ProseMirror > p").last().textContent()).toMatch(/^\[2\] /);
    // A spreadsheet tab has no such entry but its own Insert tab's; a deck's New Slide adds a slide.
    await page.click('[data-testid="nav-home-btn"]');
    await page.click('[data-testid="home-new-calc"]');
    await page.waitForSelector('[data-testid="calc-canvas"]');
    await palette("insert");
    await expect.poll(() => page.locator('[data-testid="palette-item-calc-insert-row"]').count()).toBe(1);
    expect(await page.locator('[data-testid="palette-item-writer-footnote"]').count()).toBe(0);
    await page.keyboard.press("Escape");
    await page.click('[data-testid="nav-home-btn"]');
    await page.click('[data-testid="home-new-slides"]');
    await page.waitForSelector('[data-testid="slides-active-canvas"]');
    const slides = () => page.locator('[data-testid^="slides-thumb-"]:not([data-testid="slides-thumb-hide-btn"])').count();
    const before = await slides();
    await palette("new slide");
    await page.keyboard.press("Enter");
    await expect.poll(slides).toBe(before + 1);
  });
});

testNeeding(missing)("Track Changes stays on after a switch to another tab and back", async () => {
  await withHost(async (_host, _home, page) => {
    await newText(page);
    await page.keyboard.type("one two three");
    await page.click('[data-testid="ribbon-tab-review"]');
    await page.click('[data-testid="writer-track-changes-btn"]');
    await page.click('[data-testid="nav-home-btn"]');
    await page.click('[data-testid="home-new-calc"]');
    await page.waitForSelector('[data-testid="calc-canvas"]');
    await page.click(".vm-tab:first-child .vm-tab-title");
    await page.waitForSelector(".ProseMirror");
    await page.click(".ProseMirror > p");
    await page.keyboard.press("End");
    await page.keyboard.type(" four");
    await expect.poll(() => page.locator(".ProseMirror .vm-rev-ins").allTextContents()).toEqual([" four"]);
  });
});

testNeeding(missing)("the words a comment is on are marked in the page", async () => {
  await withHost(async (_host, _home, page) => {
    await newText(page);
    await page.keyboard.press("Control+End");
    await page.keyboard.type("alpha beta");
    await page.keyboard.press("Shift+Home");
    await page.click('[data-testid="writer-comments-toggle"]');
    await page.fill('[data-testid="writer-comment-input"]', "Check this");
    await page.click('[data-testid="writer-comment-add-btn"]');
    await expect.poll(() => page.locator(".ProseMirror .vm-comment-range").allTextContents()).toEqual(["alpha beta"]);
  });
});

testNeeding(missing)("the floating format bar follows its selection when the page scrolls", async () => {
  await withHost(async (_host, _home, page) => {
    await newText(page);
    await page.keyboard.press("Control+End");
    for (let i = 0; i < 40; i++) {
      await page.keyboard.type(`line ${i}`);
      await page.keyboard.press("Enter");
    }
    await page.locator(".vm-writer-scroll").evaluate((el) => el.scrollTo({ top: 0 }));
    await page.locator(".ProseMirror > p", { hasText: "line 5" }).first().dblclick();
    const bar = page.locator('[data-testid="writer-mini-toolbar"]');
    await bar.waitFor();
    const before = (await bar.boundingBox())!.y;
    await page.locator(".vm-writer-scroll").evaluate((el) => el.scrollBy({ top: 120 }));
    await expect.poll(async () => Math.round(before - (await bar.boundingBox())!.y)).toBeGreaterThan(100);
  });
});

testNeeding(missing)("hidden text of a docx is not shown and stays hidden in its save", async () => {
  await withHost(async (host, home, page) => {
    const file = join(home, "hidden.docx");
    const make = "import sys, docx\nd = docx.Document()\np = d.add_paragraph('Shown ')\np.add_run('unseen').font.hidden = True\np.add_run('words')\nd.save(sys.argv[1])";
    execFileSync("/usr/bin/python3", ["-c", make, file]);
    await host.control("/__velmora/test/dialog-answer", file);
    await page.click('[data-testid="titlebar-open-btn"]');
    await page.waitForSelector(".ProseMirror > p");
    await expect.poll(() => page.innerText(".ProseMirror > p")).toBe("Shown words");
    const saved = join(home, "saved.docx");
    await host.control("/__velmora/test/dialog-answer", saved);
    await page.keyboard.press("Control+Shift+s");
    await expect.poll(() => existsSync(saved), { timeout: 15_000 }).toBe(true);
    const hidden = "import sys, docx\nprint([r.text for r in docx.Document(sys.argv[1]).paragraphs[0].runs if r.font.hidden])";
    await expect.poll(() => execFileSync("/usr/bin/python3", ["-c", hidden, saved]).toString().trim()).toBe("['unseen']");
  });
});

testNeeding(missing)("a list item's further paragraph stands under its text, unnumbered, also after an edit and a save", async () => {
  await withHost(async (host, home, page) => {
    const file = join(home, "continued.docx");
    const make =
      "import sys, docx\nd = docx.Document()\nd.add_paragraph('Before the list')\nd.add_paragraph('First step', style='List Number')\n" +
      "d.add_paragraph('More about the first step.', style='List Continue')\nd.add_paragraph('Second step', style='List Number')\n" +
      "d.save(sys.argv[1])";
    execFileSync("/usr/bin/python3", ["-c", make, file]);
    await host.control("/__velmora/test/dialog-answer", file);
    await page.click('[data-testid="titlebar-open-btn"]');
    await page.waitForSelector(".ProseMirror ol > li");
    expect(await page.locator(".ProseMirror ol > li").count()).toBe(2);
    const first = page.locator(".ProseMirror ol > li").first().locator("> p");
    expect(await first.allInnerTexts()).toEqual(["First step", "More about the first step."]);
    const left = async (start: string) => (await page.locator(".ProseMirror p", { hasText: new RegExp(`^${start}`) }).boundingBox())?.x ?? NaN;
    expect(await left("More about")).toBeCloseTo(await left("First step"), 0);
    expect(await left("More about")).toBeGreaterThan((await left("Before the list")) + 10);
    // An edit rewrites the blocks from the editor; the save still numbers the item once.
    await page.locator(".ProseMirror p", { hasText: "More about" }).click();
    await page.keyboard.press("End");
    await page.keyboard.type(" Then go on");
    const saved = join(home, "continued_saved.docx");
    await host.control("/__velmora/test/dialog-answer", saved);
    await page.keyboard.press("Control+Shift+s");
    await expect.poll(() => existsSync(saved), { timeout: 15_000 }).toBe(true);
    const numbered =
      "import sys, docx\nfor p in docx.Document(sys.argv[1]).paragraphs:\n" +
      "  ppr = p._p.pPr\n  print(p.text, '#' if ppr is not None and ppr.numPr is not None else '', sep='|')";
    await expect
      .poll(() => execFileSync("/usr/bin/python3", ["-c", numbered, saved]).toString().trim().split("\n"))
      .toEqual(["Before the list|", "First step|#", "More about the first step. Then go on|", "Second step|#"]);
  });
});

testNeeding(missing)("a docx's lists show their own bullets where their text and labels stand in the file", async () => {
  await withHost(async (host, home, page) => {
    // Dash bullets with text 54 pt in, Wingdings squares under them at 108 pt, both hanging 18 pt.
    const script = resolve(import.meta.dirname, "..", "..", "libs", "velmora-odf", "interop", "docx_lists_make.py");
    execFileSync("/usr/bin/python3", [script, home]);
    await host.control("/__velmora/test/dialog-answer", join(home, "lists.docx"));
    await page.click('[data-testid="titlebar-open-btn"]');
    await page.waitForSelector(".ProseMirror ul > li");
    const left = async (text: string) => (await page.locator(".ProseMirror p", { hasText: new RegExp(`^${text}$`) }).boundingBox())?.x ?? NaN;
    const margin = await left("Opening words");
    const px = 96 / 72;
    const bullet = (text: string) =>
      page.locator(".ProseMirror li > p", { hasText: new RegExp(`^${text}$`) }).evaluate((p) => {
        const li = p.parentElement!;
        const before = getComputedStyle(li, "::before");
        return { content: before.content, left: Math.round(parseFloat(before.left)), marker: getComputedStyle(li).listStyleType };
      });
    for (const [text, indent, shown] of [
      ["dashone", 54, "\u2013"],
      ["squareone", 108, "\u25aa"],
    ] as const) {
      expect(await left(text)).toBeCloseTo(margin + indent * px, 0);
      expect(await bullet(text)).toEqual({ content: `"${shown}"`, left: -Math.round(18 * px), marker: "none" });
    }
  });
});

testNeeding(missing)("a docx's letters spaced wider and closer show so, and keep their spacing through a save", async () => {
  await withHost(async (host, home, page) => {
    const file = join(home, "spaced.docx");
    const make =
      "import sys, docx\nfrom docx.oxml import parse_xml\nfrom docx.oxml.ns import nsdecls\nd = docx.Document()\np = d.add_paragraph('Plain ')\n" +
      "for words, twips in (('wide', 60), ('close', -20)):\n" +
      "  p.add_run(words)._r.get_or_add_rPr().append(parse_xml('<w:spacing %s w:val=\"%d\"/>' % (nsdecls('w'), twips)))\n" +
      "d.save(sys.argv[1])";
    execFileSync("/usr/bin/python3", ["-c", make, file]);
    await host.control("/__velmora/test/dialog-answer", file);
    await page.click('[data-testid="titlebar-open-btn"]');
    await page.waitForSelector(".ProseMirror > p");
    const spacing = (words: string) =>
      page.locator(".ProseMirror > p span", { hasText: new RegExp(`^${words}$`) }).evaluate((el) => getComputedStyle(el).letterSpacing);
    expect(await spacing("wide")).toBe("4px");
    expect(parseFloat(await spacing("close"))).toBeCloseTo(-4 / 3, 2);
    // An edit rewrites the paragraph from the editor.
    await page.locator(".ProseMirror > p").click();
    await page.keyboard.press("Control+Home");
    await page.keyboard.type("So ");
    await expect.poll(() => page.innerText(".ProseMirror > p")).toBe("So Plain wideclose");
    const saved = join(home, "spaced_saved.docx");
    await host.control("/__velmora/test/dialog-answer", saved);
    await page.keyboard.press("Control+Shift+s");
    await expect.poll(() => existsSync(saved), { timeout: 15_000 }).toBe(true);
    const read =
      "import sys, docx\nfrom docx.oxml.ns import qn\nfor r in docx.Document(sys.argv[1]).paragraphs[0].runs:\n" +
      "  s = r._r.rPr.find(qn('w:spacing')) if r._r.rPr is not None else None\n  print(r.text, s.get(qn('w:val')) if s is not None else '-', sep='|')";
    await expect
      .poll(() => execFileSync("/usr/bin/python3", ["-c", read, saved]).toString().trim().split("\n"))
      .toEqual(["So Plain |-", "wide|60", "close|-20"]);
  });
});
