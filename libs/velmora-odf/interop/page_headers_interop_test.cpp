// LibreOffice documents whose first page and even pages show headers and footers of their own
// (in one page style, or a first page of its own style handing on to the next), with page numbers,
// page counts and the title in them: our untouched odt and docx saves print every page with the
// original's words. Needs soffice, pdftotext and pdfinfo (label interop).
#include <gtest/gtest.h>

#include "interop_util.h"
#include "test_needs.h"
#include "velmora/odf/odt.h"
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

}  // namespace
