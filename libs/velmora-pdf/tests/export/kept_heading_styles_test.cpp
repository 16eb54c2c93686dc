#include "export/kept_heading_styles.h"

#include <gtest/gtest.h>

#include "velmora/json/base64.h"

namespace velmora_pdf::exports::detail {
namespace {

using velmora_model::common::PassthroughPart;

HeadingLooks looks_of(const std::string& path, const std::string& xml) {
  return kept_heading_looks({PassthroughPart{"word/document.xml", ""}, PassthroughPart{path, velmora_json::base64_encode(xml)}});
}

const std::string kDocx =
    R"(<w:styles xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
    R"(<w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val="22"/><w:color w:val="111111"/></w:rPr></w:rPrDefault></w:docDefaults>)"
    R"(<w:style w:type="paragraph" w:styleId="Normal"><w:name w:val="Normal"/><w:rPr><w:rFonts w:ascii="Arial"/></w:rPr></w:style>)"
    R"(<w:style w:type="paragraph" w:styleId="Heading1"><w:name w:val="heading 1"/><w:basedOn w:val="Normal"/>)"
    R"(<w:pPr><w:rPr><w:sz w:val="99"/></w:rPr></w:pPr><w:rPr><w:b/><w:color w:val="2F5496"/><w:sz w:val="28"/></w:rPr></w:style>)"
    R"(<w:style w:type="paragraph" w:styleId="Heading2"><w:name w:val="heading 2"/><w:basedOn w:val="Heading1"/>)"
    R"(<w:rPr><w:b w:val="0"/><w:i/><w:color w:val="auto"/></w:rPr></w:style>)"
    R"(<w:style w:type="character" w:styleId="Heading3Char"><w:rPr><w:sz w:val="60"/></w:rPr></w:style>)"
    R"(<w:style w:type="paragraph" w:styleId="berschrift3"><w:name w:val="heading 3"/><w:rPr><w:rFonts w:ascii="Courier New"/></w:rPr></w:style>)"
    R"(</w:styles>)";

const std::string kOdt =
    R"(<office:document-styles xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
    R"(xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"><office:styles>)"
    R"(<style:default-style style:family="paragraph"><style:text-properties fo:font-size="12pt"/></style:default-style>)"
    R"(<style:style style:name="Heading" style:family="paragraph"><style:text-properties fo:font-size="14pt" fo:color="#1f3864"/></style:style>)"
    R"(<style:style style:name="Heading_20_1" style:display-name="Heading 1" style:family="paragraph" style:parent-style-name="Heading" )"
    R"(style:default-outline-level="1"><style:text-properties fo:font-size="130%" fo:font-weight="700"/></style:style>)"
    R"(<style:style style:name="Kapitel" style:family="paragraph" style:parent-style-name="Heading" style:default-outline-level="2">)"
    R"(<style:text-properties fo:font-style="italic" fo:font-weight="normal"/></style:style>)"
    R"(</office:styles></office:document-styles>)";

TEST(KeptHeadingLooks, StylesResolvedThroughTheirBasesAndDefaults) {
  const struct {
    const char* name;
    HeadingLooks looks;
    int level;
    std::optional<double> size;
    std::optional<std::string> color;
    std::optional<bool> bold, italic;
    bool monospace;
  } cases[] = {
      // Its own size and colour, not the paragraph mark's size in pPr.
      {"docx heading 1", looks_of("word/styles.xml", kDocx), 1, 14, "#2F5496", true, std::nullopt, false},
      // Based on heading 1: bold turned off, "auto" colour names none, so heading 1's stays.
      {"docx heading 2", looks_of("word/styles.xml", kDocx), 2, 14, "#2F5496", false, true, false},
      // Found by its name; the defaults' size and colour; a character style counts for nothing.
      {"docx heading 3", looks_of("word/styles.xml", kDocx), 3, 11, "#111111", std::nullopt, std::nullopt, true},
      {"odt percentage of the parent", looks_of("styles.xml", kOdt), 1, 18.2, "#1f3864", true, std::nullopt, false},
      {"odt outline level", looks_of("styles.xml", kOdt), 2, 14, "#1f3864", false, true, false},
  };
  for (const auto& c : cases) {
    const auto& look = c.looks[static_cast<std::size_t>(c.level)];
    ASSERT_TRUE(look) << c.name;
    ASSERT_TRUE(look->size_pt) << c.name;
    EXPECT_NEAR(*look->size_pt, *c.size, 1e-9) << c.name;
    EXPECT_EQ(look->color, c.color) << c.name;
    EXPECT_EQ(look->bold, c.bold) << c.name;
    EXPECT_EQ(look->italic, c.italic) << c.name;
    EXPECT_EQ(look->monospace, c.monospace) << c.name;
  }
  EXPECT_FALSE(looks_of("word/styles.xml", kDocx)[4]);
}

TEST(KeptHeadingLooks, NothingWithoutAReadableSheet) {
  const std::vector<HeadingLooks> none = {
      kept_heading_looks({}),
      kept_heading_looks({PassthroughPart{"word/styles.xml", "not base64!"}}),
      looks_of("word/styles.xml", "<w:styles><w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:rPr>"),
      looks_of("customXml/styles.xml", kDocx),
  };
  for (const auto& looks : none) {
    for (int level = 1; level <= 6; ++level) {
      if (looks[static_cast<std::size_t>(level)]) EXPECT_FALSE(looks[static_cast<std::size_t>(level)]->size_pt);
    }
  }
}

TEST(MonospaceFamily, WholeWordsOfTypewriterFaces) {
  const struct {
    const char* family;
    bool monospace;
  } cases[] = {
      {"Courier New", true},        {"Consolas", true},           {"Menlo", true},
      {"DejaVu Sans Mono", true},   {"Liberation Mono", true},    {"JetBrainsMono", true},
      {"Source Code Pro", true},    {"FiraCode", true},           {"Latin Modern Typewriter", true},
      {"Noto Sans Mono CJK JP", true},
      // "code" and "mono" inside other words.
      {"Arial Unicode MS", false},  {"Lucida Sans Unicode", false}, {"Liberation Sans Unicode MS", false},
      {"Monotype Corsiva", false},  {"Harmony Sans", false},       {"Calibri", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(monospace_family(c.family), c.monospace) << c.family;
}

// The spacing of a sheet's body text; nothing without a sheet.
std::optional<velmora_model::writer::ParagraphSpacing> body_of(const std::vector<PassthroughPart>& parts) {
  const auto styles = kept_paragraph_styles(parts);
  const auto body = styles.find("");
  return body == styles.end() ? std::nullopt : std::optional(body->second.spacing);
}
std::optional<velmora_model::writer::ParagraphSpacing> body_of(const std::string& path, const std::string& xml) {
  return body_of({PassthroughPart{path, velmora_json::base64_encode(xml)}});
}

TEST(KeptParagraphStyles, TheDefaultParagraphStyleOverTheDefaults) {
  using Spacing = velmora_model::writer::ParagraphSpacing;
  const std::string docx_head = R"(<w:styles xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)";
  const std::string defaults = R"(<w:docDefaults><w:pPrDefault><w:pPr><w:spacing w:after="160" w:line="259" w:lineRule="auto"/>)"
                               R"(</w:pPr></w:pPrDefault></w:docDefaults>)";
  const std::string odt_head =
      R"(<office:document-styles xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
      R"(xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0">)";
  const struct {
    const char* name;
    std::optional<Spacing> got, want;
  } cases[] = {
      {"docx defaults alone", body_of("word/styles.xml", docx_head + defaults + "</w:styles>"),
       Spacing{std::nullopt, 8, 259.0 / 240}},
      // The default style (whatever its id) and the one it is based on; an exact height takes the
      // place of the defaults' multiple.
      {"docx default style", body_of("word/styles.xml", docx_head + defaults +
                                                            R"(<w:style w:type="paragraph" w:styleId="Base"><w:pPr><w:spacing w:before="120"/></w:pPr></w:style>)"
                                                            R"(<w:style w:type="paragraph" w:default="1" w:styleId="Standard"><w:basedOn w:val="Base"/>)"
                                                            R"(<w:pPr><w:spacing w:after="0" w:line="300" w:lineRule="exact"/></w:pPr></w:style>)"
                                                            R"(<w:style w:type="paragraph" w:styleId="Other"><w:pPr><w:spacing w:before="999"/></w:pPr></w:style>)"
                                                            "</w:styles>"),
       Spacing{6, 0, std::nullopt, 15}},
      {"odt Standard over the default style",
       body_of("styles.xml", odt_head +
                                 R"(<office:styles><style:default-style style:family="paragraph"><style:paragraph-properties fo:margin-bottom="0.1in"/></style:default-style>)"
                                 R"(<style:style style:name="Standard" style:family="paragraph"><style:paragraph-properties fo:line-height="115%"/></style:style>)"
                                 R"(<style:style style:name="Text_20_body" style:family="paragraph"><style:paragraph-properties style:line-height-at-least="20pt"/></style:style>)"
                                 "</office:styles></office:document-styles>"),
       Spacing{std::nullopt, 7.2, 1.15}},
      // A sheet that says nothing: every part absent, unlike a document of no file.
      {"odt silent sheet", body_of("styles.xml", odt_head + "<office:styles/></office:document-styles>"), Spacing{}},
      {"no sheet", body_of({}), std::nullopt},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(c.got.has_value(), c.want.has_value()) << c.name;
    if (!c.got) continue;
    EXPECT_EQ(c.got->before_pt, c.want->before_pt) << c.name;
    ASSERT_EQ(c.got->after_pt.has_value(), c.want->after_pt.has_value()) << c.name;
    if (c.got->after_pt) EXPECT_NEAR(*c.got->after_pt, *c.want->after_pt, 1e-9) << c.name;
    ASSERT_EQ(c.got->line_spacing.has_value(), c.want->line_spacing.has_value()) << c.name;
    if (c.got->line_spacing) EXPECT_NEAR(*c.got->line_spacing, *c.want->line_spacing, 1e-9) << c.name;
    EXPECT_EQ(c.got->line_height_pt, c.want->line_height_pt) << c.name;
    EXPECT_EQ(c.got->min_line_height_pt, c.want->min_line_height_pt) << c.name;
  }
}

TEST(KeptParagraphStyles, EachStyleLeavesOutTheSpaceBetweenItsParagraphsAsItsBasesSay) {
  const auto docx = kept_paragraph_styles({PassthroughPart{
      "word/styles.xml",
      velmora_json::base64_encode(
          R"(<w:styles xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
          R"(<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:pPr><w:spacing w:after="200"/></w:pPr></w:style>)"
          R"(<w:style w:type="paragraph" w:styleId="ListParagraph"><w:basedOn w:val="Normal"/><w:pPr><w:contextualSpacing/></w:pPr></w:style>)"
          R"(<w:style w:type="paragraph" w:styleId="Steps"><w:basedOn w:val="ListParagraph"/></w:style>)"
          R"(<w:style w:type="paragraph" w:styleId="Loose"><w:basedOn w:val="ListParagraph"/><w:pPr><w:contextualSpacing w:val="0"/></w:pPr></w:style>)"
          R"(</w:styles>)")}});
  const auto odt = kept_paragraph_styles({PassthroughPart{
      "styles.xml",
      velmora_json::base64_encode(
          R"(<office:document-styles xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
          R"(xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"><office:styles>)"
          R"(<style:style style:name="Standard" style:family="paragraph"/>)"
          R"(<style:style style:name="Tight" style:family="paragraph"><style:paragraph-properties fo:margin-bottom="6pt" style:contextual-spacing="true"/></style:style>)"
          R"(</office:styles></office:document-styles>)")}});
  const struct {
    const char* name;
    const std::map<std::string, KeptParagraphStyle, std::less<>>* styles;
    const char* style;
    bool contextual;
    double after;
  } cases[] = {
      {"docx body", &docx, "", false, 10},
      {"docx own", &docx, "ListParagraph", true, 10},
      {"docx from its base", &docx, "Steps", true, 10},
      {"docx turned off", &docx, "Loose", false, 10},
      {"odt body", &odt, "", false, -1},
      {"odt own", &odt, "Tight", true, 6},
  };
  for (const auto& c : cases) {
    const auto it = c.styles->find(c.style);
    ASSERT_NE(it, c.styles->end()) << c.name;
    EXPECT_EQ(it->second.contextual, c.contextual) << c.name;
    EXPECT_EQ(it->second.spacing.after_pt.value_or(-1), c.after) << c.name;
  }
  EXPECT_TRUE(kept_paragraph_styles({}).empty());
}

}  // namespace
}  // namespace velmora_pdf::exports::detail

