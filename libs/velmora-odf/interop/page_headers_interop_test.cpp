// LibreOffice documents whose first page and even pages show headers and footers of their own
// (in one page style, or a first page of its own style handing on to the next), with page numbers,
// page counts and the title in them: our untouched odt and docx saves print every page with the
// original's words. Needs soffice, pdftotext and pdfinfo (label interop).
#include <gtest/gtest.h>

#include "interop_util.h"
#include "test_needs.h"
#include "velmora/odf/odt.h"
#include "velmora/ooxml/docx_reader.h"
#include "velmora/ooxml/docx_writer.h"

namespace {

using namespace velmora_odf::interop;

const fs::path kHere = fs::path(VELMORA_SOURCE_DIR) / "libs/velmora-odf/interop";

struct Case {
  const char* fixture;
  std::vector<std::string> shown;  // what LibreOffice prints of the original, page by page
};

class PageHeadersInterop : public ::testing::TestWithParam<Case> {};

TEST_P(PageHeadersInterop, EveryPageKeepsItsHeaderAndFooterInOdtAndDocx) {
  ASSERT_TRUE(velmora_test::installed({"soffice", "pdftotext", "pdfinfo"}));
  const Case& c = GetParam();
  const fs::path dir = scratch(std::string("page-headers-") + c.fixture);
  const fs::path original = libreoffice_odt(dir, kHere / (std::string(c.fixture) + ".fodt"), "original");
  ASSERT_FALSE(original.empty());
  auto doc = velmora_odf::odt::read_odt(slurp(original));
  ASSERT_TRUE(doc.ok());
  auto odt = velmora_odf::odt::write_odt(doc.value());
  auto docx = velmora_ooxml::docx::write_docx(doc.value());
  ASSERT_TRUE(odt.ok() && docx.ok());
  spit(dir / "saved.odt", odt.value());
  spit(dir / "saved-docx.docx", docx.value());
  ASSERT_TRUE(convert(dir, "pdf", {"original.odt", "saved.odt", "saved-docx.docx"}));
  ASSERT_EQ(pages(dir / "out/original.pdf"), c.shown);
  EXPECT_EQ(pages(dir / "out/saved.pdf"), c.shown) << "odt";
  EXPECT_EQ(pages(dir / "out/saved-docx.pdf"), c.shown) << "docx";
  if (!std::getenv("VELMORA_KEEP_SCRATCH")) fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, PageHeadersInterop,
    ::testing::Values(
        // One page style: a first page without a footer of its own shows none; left pages share
        // the right pages' footer where they have none.
        Case{"page_headers",
             {"İlk sayfa başlığı: Yıllık rapor sayfa 1 ", "Çift sayfa başlığı sayfa 2 Çift altlık 2 / 3 ",
              "Olağan başlık sayfa 3 Sayfa 3 "}},
        Case{"first_page_style",
             {"Kapak başlığı sayfa 1 ", "Olağan başlık sayfa 2 Sayfa 2 ", "Olağan başlık sayfa 3 Sayfa 3 "}}),
    [](const auto& info) { return std::string(info.param.fixture); });

// Where a header's texts stand: a python-docx header typed without tabs shows at the left margin
// in LibreOffice and opens at the left (it opened in the middle); our odt and docx saves of a
// header with a lone centre, left or right text, or all three, print them where our page shows
// them (an odt's lone centre text printed at the left, and its three texts at LibreOffice's
// default tab stops).
TEST(HeaderPlacesInterop, HeaderTextsPrintWhereThePageShowsThem) {
  ASSERT_TRUE(velmora_test::installed({"soffice", "pdftotext"}, {"docx"}));
  const fs::path dir = scratch("header-places");
  spit(dir / "make.py",
       "import sys, docx\n"
       "d = docx.Document()\n"
       "d.sections[0].header.paragraphs[0].text = 'Acme'\n"
       "d.add_paragraph('Body')\n"
       "d.save(sys.argv[1])\n");
  run(std::string(velmora_test::kPython) + " '" + (dir / "make.py").string() + "' '" + (dir / "lone.docx").string() + "'");
  ASSERT_TRUE(convert(dir, "pdf", {"lone.docx"}));
  auto lone = velmora_ooxml::docx::read_docx(slurp(dir / "lone.docx"));
  ASSERT_TRUE(lone.ok());
  EXPECT_EQ(lone->header.left, "Acme");
  EXPECT_EQ(lone->header.center, "");
  const double margin = lone->page_setup.margins.left_pt;
  EXPECT_NEAR(words(dir / "out/lone.pdf").at("Acme").x, margin, 3);

  struct Case {
    const char* name;
    velmora_model::writer::HeaderFooter header;
  };
  const Case cases[] = {
      {"centre", {"", "Middle", "", false}},
      {"left", {"Start", "", "", false}},
      {"right", {"", "", "End", false}},
      {"three", {"Start", "Middle", "End", false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    velmora_model::writer::WriterDocument doc = *lone;
    doc.passthrough.clear();  // no kept header part: the saves write the model's
    doc.header = c.header;
    const auto odt = velmora_odf::odt::write_odt(doc);
    const auto docx = velmora_ooxml::docx::write_docx(doc);
    ASSERT_TRUE(odt.ok() && docx.ok());
    const std::string stem = std::string("saved-") + c.name;
    spit(dir / (stem + ".odt"), odt.value());
    spit(dir / (stem + "-docx.docx"), docx.value());
    ASSERT_TRUE(convert(dir, "pdf", {stem + ".odt", stem + "-docx.docx"}));
    const double page = doc.page_setup.width_pt;
    const double right = page - doc.page_setup.margins.right_pt;
    const double middle = (margin + right) / 2;
    for (const std::string pdf : {stem + ".pdf", stem + "-docx.pdf"}) {
      SCOPED_TRACE(pdf);
      const auto placed = words(dir / "out" / pdf);
      if (!c.header.left.empty()) EXPECT_NEAR(placed.at(c.header.left).x, margin, 3);
      if (!c.header.center.empty()) {
        const Place& p = placed.at(c.header.center);
        EXPECT_NEAR(p.x + p.width / 2, middle, 3);
      }
      if (!c.header.right.empty()) {
        const Place& p = placed.at(c.header.right);
        EXPECT_NEAR(p.x + p.width, right, 3);
      }
      if (pdf.ends_with("-docx.pdf")) {
        auto back = velmora_ooxml::docx::read_docx(slurp(dir / (stem + "-docx.docx")));
        ASSERT_TRUE(back.ok());
        EXPECT_EQ(back->header, c.header);
      } else {
        auto back = velmora_odf::odt::read_odt(slurp(dir / (stem + ".odt")));
        ASSERT_TRUE(back.ok());
        EXPECT_EQ(back->header, c.header);
      }
    }
  }
  if (!std::getenv("VELMORA_KEEP_SCRATCH")) fs::remove_all(dir);
}

// A LibreOffice footer centred by its paragraph style, holding a page count (so our saves keep its
// fields as written): our odt and docx saves print it where LibreOffice prints the original (an odt
// save printed it at the left).
TEST(HeaderPlacesInterop, ACentredFooterWithFieldsStaysCentred) {
  ASSERT_TRUE(velmora_test::installed({"soffice", "pdftotext"}));
  const fs::path dir = scratch("centred-footer");
  spit(dir / "source.fodt",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
       "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
       "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
       "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
       "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" office:version=\"1.3\" "
       "office:mimetype=\"application/vnd.oasis.opendocument.text\">"
       "<office:automatic-styles><style:style style:name=\"MP1\" style:family=\"paragraph\">"
       "<style:paragraph-properties fo:text-align=\"center\"/></style:style></office:automatic-styles>"
       "<office:master-styles><style:master-page style:name=\"Standard\"><style:footer><text:p text:style-name=\"MP1\">"
       "Folio <text:page-number text:select-page=\"current\">1</text:page-number> of <text:page-count>1</text:page-count>"
       "</text:p></style:footer></style:master-page></office:master-styles>"
       "<office:body><office:text><text:p>Body</text:p></office:text></office:body></office:document>");
  const fs::path original = libreoffice_odt(dir, dir / "source.fodt", "original");
  ASSERT_FALSE(original.empty());
  auto doc = velmora_odf::odt::read_odt(slurp(original));
  ASSERT_TRUE(doc.ok());
  EXPECT_NE(doc->footer.center.find("Folio"), std::string::npos) << doc->footer.left << "|" << doc->footer.right;
  const auto odt = velmora_odf::odt::write_odt(doc.value());
  const auto docx = velmora_ooxml::docx::write_docx(doc.value());
  ASSERT_TRUE(odt.ok() && docx.ok());
  spit(dir / "saved.odt", odt.value());
  spit(dir / "saved-docx.docx", docx.value());
  ASSERT_TRUE(convert(dir, "pdf", {"original.odt", "saved.odt", "saved-docx.docx"}));
  const double shown = words(dir / "out/original.pdf").at("Folio").x;
  EXPECT_NEAR(words(dir / "out/saved.pdf").at("Folio").x, shown, 3) << "odt";
  EXPECT_NEAR(words(dir / "out/saved-docx.pdf").at("Folio").x, shown, 3) << "docx";
  auto again = velmora_odf::odt::read_odt(odt.value());
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again->footer, doc->footer);
  if (!std::getenv("VELMORA_KEEP_SCRATCH")) fs::remove_all(dir);
}

}  // namespace
