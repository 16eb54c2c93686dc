import { expect, test } from "vitest";
import { documentLookOf, lookVariables } from "./doc_styles";

const part = (path: string, xml: string) => [{ path, contentBase64: btoa(xml) }];

test.each([
  {
    name: "docx: body font from the default style, headings' colour, size and font, a title for a missing first level",
    parts: part(
      "word/styles.xml",
      '<w:styles><w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii="Cambria"/></w:rPr></w:rPrDefault></w:docDefaults>' +
        '<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/><w:rPr><w:rFonts w:ascii="Georgia" w:hAnsi="Georgia"/></w:rPr></w:style>' +
        '<w:style w:type="paragraph" w:styleId="Title"><w:name w:val="Title"/><w:rPr><w:color w:val="17365d"/><w:sz w:val="52"/></w:rPr></w:style>' +
        '<w:style w:type="paragraph" w:styleId="Berschrift2"><w:name w:val="heading 2"/><w:rPr><w:rFonts w:ascii="Arial"/><w:color w:val="4F81BD"/><w:sz w:val="26"/></w:rPr></w:style>' +
        '<w:style w:type="character" w:styleId="Heading3"><w:rPr><w:color w:val="FF0000"/></w:rPr></w:style></w:styles>',
    ),
    vars: {
      "--vm-doc-font": '"Georgia"',
      "--vm-doc-h1-color": "#17365D",
      "--vm-doc-h1-size": `${(26 * 4) / 3}px`,
      "--vm-doc-h2-color": "#4F81BD",
      "--vm-doc-h2-size": `${(13 * 4) / 3}px`,
      "--vm-doc-h2-font": '"Arial"',
    },
  },
  {
    name: "odt: body font from the default and Standard styles, heading levels from their names",
    parts: part(
      "styles.xml",
      '<office:styles><style:default-style style:family="paragraph"><style:text-properties style:font-name="Liberation Serif"/></style:default-style>' +
        '<style:style style:name="Heading_20_1" style:family="paragraph"><style:text-properties fo:color="#1f4e79" fo:font-size="20pt" style:font-name="DejaVu Sans"/></style:style>' +
        '<style:style style:name="Heading_20_2" style:family="paragraph"><style:text-properties fo:font-size="115%"/></style:style></office:styles>',
    ),
    vars: { "--vm-doc-font": '"Liberation Serif"', "--vm-doc-h1-color": "#1F4E79", "--vm-doc-h1-size": `${(20 * 4) / 3}px`, "--vm-doc-h1-font": '"DejaVu Sans"' },
  },
  { name: "no kept style sheet", parts: [], vars: {} },
])("$name", ({ parts, vars }) => {
  expect(lookVariables(documentLookOf(parts))).toEqual(vars);
});
