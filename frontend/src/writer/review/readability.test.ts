import { describe, expect, test } from "vitest";
import type { DocumentMetadata } from "../../model";
import { br, cell, code, h, hr, image, link, ol, p, pageBreak, quote, table, text, ul } from "../convert/convert_fixtures";
import { propertyFields, savedMetadata } from "./properties";
import { readabilityStats } from "./readability";
import { splitBlockText } from "./split_text";

describe("readabilityStats", () => {
  test("keywords: three or more letters, Turkish lower-casing, stop words out, ties in Turkish order; code gives none", () => {
    const blocks = [
      p(text("İzmir izmir IZMIR ve bu the and çay çay ab"), br, link("zeytin", "https://z")),
      ul([p(text("şeker Çay"))]),
      table({ cells: [cell([p(text("zeytin"))])], isHeader: false }),
      code("function function function"),
    ];
    const r = readabilityStats(blocks, 10, 1);
    expect(r.topKeywords).toEqual([
      { word: "çay", count: 3 },
      { word: "izmir", count: 2 },
      { word: "zeytin", count: 2 },
      { word: "ızmır", count: 1 },
      { word: "şeker", count: 1 },
    ]);
  });

  test.each([
    ["30 words in one sentence is academic", 30, 1, "kısa söz", 30, "academic"],
    ["14 words per sentence with short words is easy (14 does not exceed 14)", 140, 10, "kısa söz", 14, "easy"],
    ["seven-letter words make it moderate", 10, 5, "kelimem", 2, "moderate"],
    ["very long words make it academic", 10, 5, "çokçokuzunkelime", 2, "academic"],
    ["no sentences count as one", 5, 0, "", 5, "easy"],
  ] as const)("%s", (_name, words, sentences, body, avg, cls) => {
    const r = readabilityStats([p(text(body))], words, sentences);
    expect(r.avgWordsPerSentence).toBe(avg);
    expect(r.readability).toBe(cls);
  });

  test.each([
    [0, 1],
    [130, 1],
    [131, 2],
    [260, 2],
  ])("%i words speak in %i minutes", (words, mins) => {
    expect(readabilityStats([], words, 1).speakingMins).toBe(mins);
  });

  test("no words give an average length of 5", () => {
    expect(readabilityStats([p(text("a b"))], 2, 1).avgWordLength).toBe(5);
  });
});

describe("properties", () => {
  const old: DocumentMetadata = { title: "Eski", author: "A", subject: "S", keywords: "k", createdAt: "2020-01-01T00:00:00Z", modifiedAt: null, language: "ja-JP" };
  test("blank title keeps the old one, blank author is stored, unknown language kept, createdAt kept", () => {
    const f = { ...propertyFields(old), title: "  ", author: " ", subject: " Konu " };
    expect(savedMetadata(old, f, Date.UTC(2026, 1, 2))).toEqual({
      title: "Eski",
      author: "",
      subject: "Konu",
      keywords: "k",
      createdAt: "2020-01-01T00:00:00Z",
      modifiedAt: "2026-02-02T00:00:00.000Z",
      language: "ja-JP",
    });
  });
  test("no language starts on tr-TR; an empty choice stores none", () => {
    expect(propertyFields({ ...old, language: null }).language).toBe("tr-TR");
    expect(savedMetadata(old, { ...propertyFields(old), title: "Yeni", language: " " }).language).toBeNull();
  });
});

describe("split view texts", () => {
  test.each([
    ["paragraph with a line break", p(text(" a"), br, link("b ", "https://x")), "a\nb"],
    ["heading", h(2, text("Başlık")), "Başlık"],
    ["list items joined with a middle dot", ol(1, [p(text("x")), p(text("y"))], [p(text("z"))]), "x y · z"],
    ["quote with a heading inside is plain text", quote(h(1, text("H")), p(text("t"))), "H t"],
    ["table rows and cells", table({ cells: [cell([p(text("a"))]), cell([p(text("b"))])], isHeader: true }, { cells: [cell([p(text("c"))]), cell([p()])], isHeader: false }), "a | b\nc |"],
    ["code", code("  x\n  y"), "x\n  y"],
    ["image", image(), ""],
    ["page break", pageBreak, ""],
    ["rule", hr, ""],
    ["bullet list of one", ul([p(text("only"))]), "only"],
  ] as const)("%s", (_name, block, expected) => {
    expect(splitBlockText(block)).toBe(expected);
  });
});
