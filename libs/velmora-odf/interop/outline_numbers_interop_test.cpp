// Headings a LibreOffice document numbers by its outline (levels shown together, a prefix and a
// letter level) keep their numbers through our untouched docx save, as LibreOffice prints them.
// Needs soffice and pdftotext (label interop).
#include <gtest/gtest.h>

#include "interop_util.h"
#include "test_needs.h"
#include "velmora/odf/odt.h"
#include "velmora/ooxml/docx_writer.h"

namespace {

using namespace velmora_odf::interop;

TEST(OutlineNumbersInterop, HeadingsKeepTheirNumbersInDocx) {
  ASSERT_TRUE(velmora_test::installed({"soffice", "pdftotext"}));
  const fs::path dir = scratch("outline-numbers");
  const fs::path original =
      libreoffice_odt(dir, fs::path(VELMORA_SOURCE_DIR) / "libs/velmora-odf/interop/outline_numbers.fodt", "original");
  ASSERT_FALSE(original.empty());
  auto doc = velmora_odf::odt::read_odt(slurp(original));
  ASSERT_TRUE(doc.ok());
  auto docx = velmora_ooxml::docx::write_docx(doc.value());
  ASSERT_TRUE(docx.ok());
  spit(dir / "saved.docx", docx.value());
  ASSERT_TRUE(convert(dir, "pdf", {"original.odt", "saved.docx"}));
  const std::vector<std::string> shown = {"1. Giriş", "1.1. Ayrıntı", "(a) Madde", "2. Sonuç", "2.1. Özet"};
  auto text = [&](const char* pdf) { return run("pdftotext '" + (dir / "out" / pdf).string() + "' - | tr -s ' \\n' ' '"); };
  ASSERT_EQ(missing_in_order(text("original.pdf"), shown), std::vector<std::string>{});
  EXPECT_EQ(missing_in_order(text("saved.pdf"), shown), std::vector<std::string>{});
  if (!std::getenv("VELMORA_KEEP_SCRATCH")) fs::remove_all(dir);
}

}  // namespace
