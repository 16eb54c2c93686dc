import { describe, expect, test } from "vitest";
import type { PageSetup, PassthroughPart, WriterBlock } from "../../model";
import { p, pageBreak, text } from "../convert/convert_fixtures";
import { bodyStyleOf, estimatePages, pageMetrics, type BodyStyle } from "./page_estimate";

const a4: PageSetup = { size: "a4", widthPt: 595.28, heightPt: 841.89, landscape: false, margins: { topPt: 72, bottomPt: 72, leftPt: 72, rightPt: 72 }, watermark: null, columns: 1 };
const img = (widthPt: number, heightPt: number): WriterBlock => ({ type: "image", dataUrl: "", alt: "", widthPt, heightPt, align: "left" });
const lines = (n: number): WriterBlock[] => Array.from({ length: n }, () => p(text("one line")));

describe("page estimate", () => {
  // A4 with 72-point margins leaves 697.9 points of text height: 11-point lines of 12.87 points
  // fit 54 to a page; 22-point lines (or double spacing) 27.
  const cases: [string, WriterBlock[], BodyStyle | null, number][] = [
    ["54 lines fill one page", lines(54), null, 1],
    ["the 55th starts a second", lines(55), null, 2],
    ["the document's 22-point text halves a page", lines(28), { fontSizePt: 22 }, 2],
    ["double spacing too", lines(28), { lineSpacing: 2 }, 2],
    ["space after each paragraph", lines(29), { spaceAfterPt: 12 }, 2],
    ["a fixed line height", lines(30), { lineHeightPt: 24 }, 2],
    ["a long paragraph wraps at the text width", [p(text("x".repeat(93 * 54)))], null, 1],
    ["and fills the next page", [p(text("x".repeat(93 * 55)))], null, 2],
    ["page breaks start new pages", [p(text("a")), pageBreak, p(text("b")), pageBreak], null, 3],
    ["a picture takes its height", [img(100, 700)], null, 2],
  ];
  test.each(cases)("%s", (_name, blocks, body, pages) => {
    expect(estimatePages(blocks, pageMetrics(a4, body))).toBe(pages);
  });
});

describe("body style of a read file", () => {
  const part = (path: string, xml: string): PassthroughPart[] => [{ path, contentBase64: btoa(unescape(encodeURIComponent(xml))) }];
  test.each([
    [
      "docx defaults under the default paragraph style",
      part(
        "word/styles.xml",
        '<w:styles><w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val="24"/></w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:after="160" w:line="259" w:lineRule="auto"/></w:pPr></w:pPrDefault></w:docDefaults>' +
          '<w:style w:type="character" w:default="1" w:styleId="F"><w:rPr><w:sz w:val="40"/></w:rPr></w:style><w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:rPr><w:sz w:val="26"/></w:rPr></w:style></w:styles>',
      ),
      { fontSizePt: 13, spaceAfterPt: 8, lineSpacing: 259 / 240 },
    ],
    ["docx exact line height", part("word/styles.xml", '<w:docDefaults><w:pPrDefault><w:pPr><w:spacing w:line="360" w:lineRule="exact"/></w:pPr></w:pPrDefault></w:docDefaults>'), { lineHeightPt: 18 }],
    [
      "odt default style under Standard, a self-closing Standard",
      part("styles.xml", '<style:default-style style:family="paragraph"><style:paragraph-properties fo:margin-bottom="0.5cm" fo:line-height="150%"/><style:text-properties fo:font-size="13pt"/></style:default-style><style:style style:name="Standard" style:family="paragraph"/><style:style style:name="Heading" style:family="paragraph"><style:text-properties fo:font-size="14pt"/></style:style>'),
      { fontSizePt: 13, spaceAfterPt: (0.5 * 72) / 2.54, lineSpacing: 1.5 },
    ],
    ["a file without a style sheet", [], null],
    ["a style sheet that is not base64", [{ path: "styles.xml", contentBase64: "%%%" }], null],
  ])("%s", (_name, parts, expected) => {
    const got = bodyStyleOf(parts as PassthroughPart[]);
    if (expected === null) expect(got).toBeNull();
    else for (const [k, v] of Object.entries(expected)) expect(got?.[k as keyof BodyStyle]).toBeCloseTo(v as number, 6);
  });
});
