import { describe, expect, it } from "vitest";
import type { PdfAnnotation } from "../../model";
import { batesLabel, batesStamps, fillHfTokens, headerFooterStamps, pageNumberStamps, watermarkStamps, withoutPrefix } from "./page_stamps";
import { matchSpans, scanPattern } from "./redact_scan";
import { scanTexts } from "../tools/scan_worker";

const at = new Date("2025-01-31T09:15:00.000Z");
const ms = at.getTime();

describe("page-wide stamps", () => {
  it.each([
    [{ prefix: "DOC-", suffix: "", startNum: 1, digits: 4 }, 0, "DOC-0001"],
    [{ prefix: "DOC-", suffix: "", startNum: 1, digits: 4 }, 2, "DOC-0003"],
    [{ prefix: "DOC-", suffix: "", startNum: 99999, digits: 3 }, 0, "DOC-99999"],
    [{ prefix: "", suffix: "-A", startNum: 0, digits: 12 }, 0, "0000000000-A"],
    [{ prefix: "X", suffix: "", startNum: -5, digits: 0 }, 1, "X0"],
  ])("Bates %j page %d", (o, i, want) => expect(batesLabel({ ...o, position: "br" }, i)).toBe(want));

  it("places Bates numbers by position", () => {
    const [tl] = batesStamps({ prefix: "", suffix: "", startNum: 1, digits: 3, position: "tl" }, 1, "Ayşe", at);
    expect(tl).toMatchObject({ id: `bates-${ms}-0`, xNorm: 0.04, yNorm: 0.03, author: "Ayşe", text: "STAMP_BATES:001" });
    const [br] = batesStamps({ prefix: "", suffix: "", startNum: 1, digits: 3, position: "br" }, 1, "A", at);
    expect([br.xNorm, br.yNorm]).toEqual([0.72, 0.945]);
  });

  it("numbers every page and watermarks every page", () => {
    const nums = pageNumberStamps(12, at);
    expect(nums.map((a) => a.text)).toEqual(Array.from({ length: 12 }, (_, i) => `STAMP_PNUM:${i + 1} / 12`));
    expect(nums[11].id).toBe(`pnum-${ms}-11`);
    expect(watermarkStamps("TASLAK", 0, at).map((a) => [a.text, a.pageIndex])).toEqual([["STAMP_WM:TASLAK", 0]]);
  });

  it.each([
    ["{{ PAGE }} of {{Total}}", "2 of 5"],
    ["{{title}} {{date}}", "report.v2 31.01.2025"],
    ["{{unknown}} {{page", "{{unknown}} {{page"],
  ])("fills %j", (tpl, want) => expect(fillHfTokens(tpl, { page: 2, total: 5, date: "31.01.2025", title: "report.v2.PDF" })).toBe(want));

  it("stamps headers and footers over a range, zones in order, blank results skipped", () => {
    const zones = ["{{title}}", "", "  ", "", "{{page}} / {{total}}", "{{missing}}"];
    const got = headerFooterStamps(zones, "2-4", 3, { date: "d", title: "" }, "A", at);
    expect(got.map((a) => [a.pageIndex, a.text, a.id])).toEqual([
      [1, "STAMP_HF:L:PDF", `hf-${ms}-2-0`],
      [1, "STAMP_HF:C:2 / 3", `hf-${ms}-2-4`],
      [1, "STAMP_HF:R:{{missing}}", `hf-${ms}-2-5`],
      [2, "STAMP_HF:L:PDF", `hf-${ms}-3-0`],
      [2, "STAMP_HF:C:3 / 3", `hf-${ms}-3-4`],
      [2, "STAMP_HF:R:{{missing}}", `hf-${ms}-3-5`],
    ]);
    expect(got[1]).toMatchObject({ xNorm: 0.34, yNorm: 0.946, widthNorm: 0.32, heightNorm: 0.032, color: "#334155" });
    expect(headerFooterStamps(zones, "", 2, { date: "d", title: "x" }, "A", at).filter((a) => a.pageIndex === 0)).toHaveLength(3);
  });

  it("removes only its own prefix", () => {
    const list = [{ text: "STAMP_HF:C:x" }, { text: "STAMP:OK" }, { text: null }] as PdfAnnotation[];
    expect(withoutPrefix(list, "STAMP_HF:")).toHaveLength(2);
  });
});

describe("sensitive-data scan", () => {
  it.each([
    ["email", "", "write to ali.veli@ornek.com.tr now", ["ali.veli@ornek.com.tr"]],
    ["phone", "", "Tel: 0532 123 45 67.", ["0532 123 45 67"]],
    ["tckn", "", "TCKN 12345678901 and 01234567890", ["12345678901"]],
    ["iban", "", "iban tr33 0006 1005 1978 6457 8413 26", ["tr33 0006 1005 1978 6457 8413 26"]],
    ["custom", "a.b", "axb a.b A.B", ["a.b", "A.B"]],
  ] as const)("%s %j", (preset, query, text, want) => {
    const p = scanPattern(preset, query, false, false)!;
    expect(matchSpans(text, p).map(([s, l]) => text.slice(s, s + l))).toEqual(want);
  });

  it("honours the expression and case toggles and refuses bad expressions", () => {
    expect(scanPattern("custom", "(", true, false)).toBeNull();
    expect(scanPattern("custom", "   ", true, false)).toBeNull();
    const re = scanPattern("custom", "a.b", true, true)!;
    expect(matchSpans("axb A.B", re).length).toBe(1);
    expect(matchSpans("", scanPattern("custom", "x*", true, false)!)).toEqual([]);
  });

  it("stops a page at the hit bound and the scan after the page that reaches it", () => {
    const p = scanPattern("custom", "a", false, false)!;
    const spans = scanTexts({ pattern: p, pages: [["a".repeat(500)], ["aaa"], ["aaa"]], limit: 400 });
    expect(spans).toHaveLength(1);
    expect(spans[0]).toHaveLength(400);
    const few = scanTexts({ pattern: p, pages: [["a".repeat(300)], ["a".repeat(300)], ["a"]], limit: 400 });
    expect(few.map((s) => s.length)).toEqual([300, 300]);
  });
});
