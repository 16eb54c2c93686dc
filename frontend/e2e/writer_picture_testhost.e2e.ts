// A picture among a paragraph's words, over the real back end: a docx python-docx wrote opens
// with the words and the picture in one paragraph, typing after the picture goes into that line,
// the save keeps the picture an inline shape between its words, and opened again it is there to
// select and delete.
import { execFileSync } from "node:child_process";
import { existsSync } from "node:fs";
import { join } from "node:path";
import { expect, test } from "vitest";
import type { Page } from "playwright-core";
import { TESTHOST } from "./harness";
import { testHostPerTest } from "./hosted";
import { missingPieces, testNeeding } from "./requires";

const missing = missingPieces([TESTHOST]);
const withHost = testHostPerTest("writer-picture", missing.length === 0);

// A red 4 x 4 PNG set 24 pt wide between the words, then a paragraph of its own.
const MAKE = `import struct, sys, zlib, docx
from docx.shared import Pt
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
raw = b"".join(b"\\x00" + b"\\xff\\x00\\x00" * 4 for _ in range(4))
png = sys.argv[1] + ".png"
open(png, "wb").write(b"\\x89PNG\\r\\n\\x1a\\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 4, 4, 8, 2, 0, 0, 0)) + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
d = docx.Document()
p = d.add_paragraph("This picture is an inline image ")
p.add_run().add_picture(png, width=Pt(24))
p.add_run(" and words after it")
d.add_paragraph("Next paragraph")
d.save(sys.argv[1])`;

// Per paragraph: its text, with "[picture]" where python-docx finds an inline shape.
const DUMP = `import sys, docx
from docx.oxml.ns import qn
for p in docx.Document(sys.argv[1]).paragraphs:
    print("".join("[picture]" if el.tag == qn("wp:inline") else (el.text or "") for el in p._p.iter() if el.tag in (qn("w:t"), qn("wp:inline"))))`;

async function open(page: Page, host: { control(path: string, body: string): Promise<unknown> }, file: string): Promise<void> {
  await host.control("/__velmora/test/dialog-answer", file);
  await page.click('[data-testid="titlebar-open-btn"]');
}

const firstParagraph = (page: Page) => page.locator(".ProseMirror > p").first();

testNeeding(missing)("a picture stays in its paragraph's line: typed after, saved and opened again", async () => {
  await withHost(async (host, home, page) => {
    const file = join(home, "picture.docx");
    execFileSync("/usr/bin/python3", ["-c", MAKE, file]);
    await open(page, host, file);
    const picture = firstParagraph(page).locator("img.vm-inline-image");
    await picture.waitFor();
    await expect.poll(() => firstParagraph(page).innerText()).toBe("This picture is an inline image  and words after it");
    // Drawn at its size, in the line of its words.
    const box = (await picture.boundingBox())!;
    expect(Math.round(box.width)).toBe(32);
    const line = (await firstParagraph(page).boundingBox())!;
    expect(box.y).toBeGreaterThanOrEqual(line.y - 1);
    expect(box.y + box.height).toBeLessThanOrEqual(line.y + line.height + 1);

    // Clicked, the picture is selected; the caret then steps over it and typing goes after it.
    await picture.click();
    await expect.poll(() => picture.evaluate((el) => el.classList.contains("ProseMirror-selectednode"))).toBe(true);
    await page.keyboard.press("ArrowRight");
    await page.keyboard.type("new");
    await expect.poll(() => firstParagraph(page).innerText()).toBe("This picture is an inline image new and words after it");
    expect(await page.locator(".ProseMirror > p").count()).toBe(2);

    const saved = join(home, "saved.docx");
    await host.control("/__velmora/test/dialog-answer", saved);
    await page.keyboard.press("Control+Shift+s");
    await expect.poll(() => existsSync(saved), { timeout: 15_000 }).toBe(true);
    await expect
      .poll(() => execFileSync("/usr/bin/python3", ["-c", DUMP, saved]).toString().trim().split("\n"))
      .toEqual(["This picture is an inline image [picture]new and words after it", "Next paragraph"]);

    await page.click(".vm-tab.active .vm-tab-close");
    await expect.poll(() => page.locator(".ProseMirror").count()).toBe(0);
    await open(page, host, saved);
    await firstParagraph(page).locator("img.vm-inline-image").waitFor();
    await expect
      .poll(() => page.locator(".ProseMirror > p").first().innerText())
      .toBe("This picture is an inline image new and words after it");
    expect(await firstParagraph(page).locator("img.vm-inline-image").count()).toBe(1);

    // Saved as odt, the picture is a frame anchored as a character of its paragraph.
    const odt = join(home, "saved.odt");
    await host.control("/__velmora/test/dialog-answer", odt);
    await page.keyboard.press("Control+Shift+s");
    await expect.poll(() => existsSync(odt), { timeout: 15_000 }).toBe(true);
    const content = execFileSync("/usr/bin/python3", ["-c", "import sys,zipfile; sys.stdout.write(zipfile.ZipFile(sys.argv[1]).read('content.xml').decode())", odt]).toString();
    expect(content).toMatch(/<text:p[^>]*>This picture is an inline image <draw:frame text:anchor-type="as-char"[^>]*><draw:image [^>]*\/><\/draw:frame>new and words after it<\/text:p>/);
    await page.click(".vm-tab.active .vm-tab-close");
    await open(page, host, odt);
    await firstParagraph(page).locator("img.vm-inline-image").waitFor();
    expect(await firstParagraph(page).innerText()).toBe("This picture is an inline image new and words after it");

    // Selected, it is deleted alone; its words stay in their line.
    await firstParagraph(page).locator("img.vm-inline-image").click();
    await page.keyboard.press("Delete");
    await expect.poll(() => firstParagraph(page).locator("img.vm-inline-image").count()).toBe(0);
    expect(await firstParagraph(page).innerText()).toBe("This picture is an inline image new and words after it");
  });
});

// Where a picture dragged from another program lands, as the shell hands the drop to the page
// (the element under the point hears it): among the words nearest the point, the paragraph
// staying one, also when the point lies in the margin or below the text. A picture too large to
// take is refused aloud.
const TWO_PARAGRAPHS = `import sys, docx
d = docx.Document()
d.add_paragraph("First paragraph")
d.add_paragraph("Second paragraph")
d.save(sys.argv[1])`;
const RED_PNG = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAgAAAAICAIAAABLbSncAAAAEklEQVR4nGP4z8CAFWEXHbQSACj/P8Fu7N9hAAAAAElFTkSuQmCC";

/** Drops the picture at the point the page names; answers whether the page took it. */
function dropPicture(page: Page, point: string, tooLarge: boolean): Promise<boolean> {
  return page.evaluate(
    ({ point, src, tooLarge }) => {
      const first = Array.from(document.querySelectorAll(".ProseMirror > p")).find((p) => p.textContent === "First paragraph")!;
      const text = document.querySelector(".ProseMirror")!.getBoundingClientRect();
      const scroller = document.querySelector(".vm-writer-scroll")!.getBoundingClientRect();
      // Just after "First", before its space.
      const words = document.createRange();
      words.setStart(first.firstChild!, 5);
      words.setEnd(first.firstChild!, 6);
      const gap = words.getBoundingClientRect();
      const line = first.getBoundingClientRect();
      const at: Record<string, [number, number]> = {
        "between words": [gap.left, gap.top + gap.height / 2],
        "below the text": [text.left + 40, Math.min(text.bottom + 60, scroller.bottom - 4)],
        "in the left margin": [Math.max(scroller.left + 4, text.left - 30), line.top + line.height / 2],
      };
      const [x, y] = at[point];
      const detail = {
        x,
        y,
        pictures: async () => (tooLarge ? [] : [{ src, name: "red.png" }]),
        tooLarge: async () => (tooLarge ? ["huge.png"] : []),
      };
      const event = new CustomEvent("vm-picture-drop", { detail, bubbles: true, cancelable: true });
      (document.elementFromPoint(x, y) ?? document.body).dispatchEvent(event);
      return event.defaultPrevented;
    },
    { point, src: RED_PNG, tooLarge },
  );
}

testNeeding(missing)("a dropped picture goes in among the words nearest the drop, the paragraph staying one", async () => {
  await withHost(async (host, home, page) => {
    const cases = [
      { point: "between words", dump: ["First[picture] paragraph", "Second paragraph"] },
      { point: "below the text", dump: ["First paragraph", "Second paragraph[picture]"] },
      { point: "in the left margin", dump: ["[picture]First paragraph", "Second paragraph"] },
    ];
    for (const [i, { point, dump }] of cases.entries()) {
      const file = join(home, `drop${i}.docx`);
      execFileSync("/usr/bin/python3", ["-c", TWO_PARAGRAPHS, file]);
      await open(page, host, file);
      await firstParagraph(page).waitFor();
      await expect.poll(() => firstParagraph(page).innerText()).toBe("First paragraph");
      expect(await dropPicture(page, point, false), point).toBe(true);
      await expect.poll(() => page.locator(".ProseMirror img.vm-inline-image").count(), { message: point }).toBe(1);
      expect(await page.locator(".ProseMirror > p").count(), point).toBe(2);
      // Drawn at its own size (8 px), not stretched to a block's width.
      const box = (await page.locator(".ProseMirror img.vm-inline-image").boundingBox())!;
      expect(Math.round(box.width), point).toBe(8);
      await page.keyboard.press("Control+s");
      await expect
        .poll(() => execFileSync("/usr/bin/python3", ["-c", DUMP, file]).toString().trim().split("\n"), { message: point, timeout: 15_000 })
        .toEqual(dump);
      await page.click(".vm-tab.active .vm-tab-close");
      await expect.poll(() => page.locator(".ProseMirror").count()).toBe(0);
    }

    const file = join(home, "big.docx");
    execFileSync("/usr/bin/python3", ["-c", TWO_PARAGRAPHS, file]);
    await open(page, host, file);
    await firstParagraph(page).waitFor();
    expect(await dropPicture(page, "between words", true)).toBe(true);
    await expect.poll(() => page.locator('[data-testid="toast"]').allInnerTexts()).toContainEqual(expect.stringMatching(/25 MiB/));
    expect(await page.locator(".ProseMirror img").count()).toBe(0);
  });
});
