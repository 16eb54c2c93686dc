// Links keep their own words' looks, and words in LibreOffice's source-text style their face,
// through our untouched odt and docx saves of a file LibreOffice writes: bold and red italic
// links (the look inside the link and around it), spans inside spans, and source text plain and
// bold. LibreOffice shows each save's pieces of text with the original's links and looks; in the
// docx save a link's colour and underline are the link look every docx link gets, so only their
// weight, style and face are compared there. Needs soffice and /usr/bin/python3 (label interop).
#include <gtest/gtest.h>

#include "interop_util.h"
#include "test_needs.h"
#include "velmora/odf/odt.h"
#include "velmora/ooxml/docx_writer.h"

namespace {

using namespace velmora_odf::interop;

const fs::path kHere = fs::path(VELMORA_SOURCE_DIR) / "libs/velmora-odf/interop";

std::string marks(const fs::path& fodt, const char* mode) {
  return run(std::string(velmora_test::kPython) + " '" + (kHere / "run_marks.py").string() + "' '" + fodt.string() + "' " +
             mode + " 2>&1");
}

class MarkedLinksInterop : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new fs::path(scratch("marked-links"));
    if (!velmora_test::installed({"soffice"}, {"xml"})) return;
    const fs::path original = libreoffice_odt(*dir_, kHere / "marked_links.fodt", "original");
    if (original.empty()) return;
    auto doc = velmora_odf::odt::read_odt(slurp(original));
    if (!doc.ok()) return;
    auto odt = velmora_odf::odt::write_odt(doc.value());
    auto docx = velmora_ooxml::docx::write_docx(doc.value());
    if (odt.ok()) spit(*dir_ / "saved-odt.odt", odt.value());
    if (docx.ok()) spit(*dir_ / "saved-docx.docx", docx.value());
    convert(*dir_, "fodt", {"original.odt", "saved-odt.odt", "saved-docx.docx"});
  }
  static void TearDownTestSuite() {
    if (!std::getenv("VELMORA_KEEP_SCRATCH")) fs::remove_all(*dir_);
    delete dir_;
  }
  static fs::path* dir_;
};
fs::path* MarkedLinksInterop::dir_ = nullptr;

TEST_F(MarkedLinksInterop, LibreOfficeShowsTheOriginalsLinksAndLooks) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}, {"xml"}));
  const fs::path original = *dir_ / "out/original.fodt";
  ASSERT_TRUE(fs::exists(original));
  // The fixture shows what is compared: a bold link, spans in spans, bold source text.
  const std::string all = marks(original, "all");
  ASSERT_NE(all.find("kalın bağlantı <https://example.org/a> [bold]"), std::string::npos) << all;
  ASSERT_NE(all.find("iç [bold italic #c00000]"), std::string::npos) << all;
  ASSERT_NE(all.find("kalin_kod [bold Liberation Mono]"), std::string::npos) << all;
  const struct {
    const char* save;
    const char* mode;
  } saves[] = {{"saved-odt.fodt", "all"}, {"saved-docx.fodt", "plain-links"}};
  for (const auto& s : saves) {
    SCOPED_TRACE(s.save);
    ASSERT_TRUE(fs::exists(*dir_ / "out" / s.save)) << "the save or LibreOffice's reopening failed";
    EXPECT_EQ(marks(*dir_ / "out" / s.save, s.mode), marks(original, s.mode));
  }
}

}  // namespace
