#include "export/kept_first_page.h"

#include <gtest/gtest.h>

#include "velmora/json/base64.h"

namespace velmora_pdf::exports::detail {
namespace {

using velmora_model::common::PassthroughPart;
using velmora_model::writer::HeaderFooter;

PassthroughPart part(const std::string& path, const std::string& xml) { return {path, velmora_json::base64_encode(xml)}; }

std::string section(const std::string& inside) {
  return R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" )"
         R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><w:body><w:sectPr>)" +
         inside + "</w:sectPr></w:body></w:document>";
}

std::string header(const std::string& paragraphs) {
  return R"(<w:hdr xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)" + paragraphs + "</w:hdr>";
}

const std::string kRels =
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId7" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/header" Target="header2.xml"/>)"
    R"(<Relationship Id="rId8" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer" Target="/word/footer2.xml"/>)"
    R"(</Relationships>)";

// The first page's header and footer from the kept section, its references and their parts.
TEST(KeptFirstPage, ReadsTheFirstPagesOwnHeaderAndFooter) {
  const std::string refs = R"(<w:headerReference w:type="first" r:id="rId7"/><w:footerReference w:type="first" r:id="rId8"/>)";
  struct Case {
    const char* name;
    std::string section;
    std::string header;
    bool own;
    HeaderFooter shown_header;
    HeaderFooter shown_footer;
  };
  const Case cases[] = {
      {"words by their alignment", section(refs + "<w:titlePg/>"),
       header(R"(<w:p/><w:p><w:pPr><w:jc w:val="center"/></w:pPr><w:r><w:t>Kapak</w:t></w:r></w:p>)"), true, {"", "Kapak"},
       {"", "", "Alt"}},
      {"words split at their tabs", section(refs + "<w:titlePg/>"),
       header(R"(<w:p><w:r><w:t>A</w:t><w:tab/><w:t>B</w:t><w:tab/><w:t xml:space="preserve">C &amp; D</w:t></w:r></w:p>)"), true,
       {"A", "B", "C & D"}, {"", "", "Alt"}},
      // The page's number and the count print where their fields stand; other fields are their words.
      {"fields", section(refs + "<w:titlePg/>"),
       header(R"(<w:p><w:pPr><w:jc w:val="center"/></w:pPr><w:r><w:t xml:space="preserve">Page </w:t></w:r>)"
              R"(<w:fldSimple w:instr=" PAGE "><w:r><w:t>9</w:t></w:r></w:fldSimple><w:r><w:t xml:space="preserve"> of </w:t></w:r>)"
              R"(<w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText> NUMPAGES </w:instrText></w:r>)"
              R"(<w:r><w:fldChar w:fldCharType="separate"/></w:r><w:r><w:t>9</w:t></w:r><w:r><w:fldChar w:fldCharType="end"/></w:r>)"
              R"(<w:r><w:t xml:space="preserve"> · </w:t></w:r><w:fldSimple w:instr=" AUTHOR "><w:r><w:t>Ece</w:t></w:r></w:fldSimple></w:p>)"),
       true, {"", "Page 9 of 9 · Ece", "", true, {{"center", 5, "PAGE", "9"}, {"center", 10, "NUMPAGES", "9"}}},
       {"", "", "Alt"}},
      {"a first page without references shows none", section("<w:titlePg/>"), header(""), true, {}, {}},
      {"no title page", section(refs), header("<w:p><w:r><w:t>x</w:t></w:r></w:p>"), false, {}, {}},
      {"a title page turned off", section(refs + R"(<w:titlePg w:val="0"/>)"), header("<w:p><w:r><w:t>x</w:t></w:r></w:p>"),
       false, {}, {}},
  };
  const std::string footer =
      R"(<w:ftr xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:p><w:pPr><w:jc w:val="right"/></w:pPr>)"
      R"(<w:r><w:t>Alt</w:t></w:r></w:p></w:ftr>)";
  for (const Case& c : cases) {
    const FirstPageLook got = kept_first_page({part("word/document.xml", c.section), part("word/_rels/document.xml.rels", kRels),
                                               part("word/header2.xml", c.header), part("word/footer2.xml", footer)});
    EXPECT_EQ(got.own, c.own) << c.name;
    EXPECT_EQ(got.header, c.shown_header) << c.name;
    EXPECT_EQ(got.footer, c.shown_footer) << c.name;
  }
  EXPECT_FALSE(kept_first_page({}).own);
}

}  // namespace
}  // namespace velmora_pdf::exports::detail
