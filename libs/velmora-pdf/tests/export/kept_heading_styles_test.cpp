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

}  // namespace
}  // namespace velmora_pdf::exports::detail

