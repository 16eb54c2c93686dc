// Documents LibreOffice writes as odt keep their words, notes, comments, changes and lists
// through our reader and writer: LibreOffice's text of the saved copy equals the original's,
// and the annotations and change regions stand where they stood. Needs soffice (label interop).
#include <gtest/gtest.h>

#include "../../../tests/interop/text/text_interop.h"
#include "velmora/odf/odt.h"

namespace {

using namespace velmora_odf::odt;
using namespace velmora_text_interop;

class OdtTextInterop : public ::testing::Test {
 protected:
  // LibreOffice makes the originals from the flat sources; we read each and save it again.
  static void SetUpTestSuite() {
    ws_ = new Workspace("odt-text");
    ASSERT_TRUE(ws_->make_copies("odt", ".odt", [](const std::string&, const std::string& bytes) {
      auto doc = read_odt(bytes);
      if (!doc.ok()) return std::string();
      auto saved = write_odt(doc.value());
      return saved.ok() ? saved.value() : std::string();
    }));
  }
  static void TearDownTestSuite() { delete ws_; }
  static Workspace* ws_;
};
Workspace* OdtTextInterop::ws_ = nullptr;

TEST_F(OdtTextInterop, LibreOfficesTextOfTheSavedCopyEqualsTheOriginals) {
  expect_saved_text_equals_original(*ws_, ".odt");
}

TEST_F(OdtTextInterop, AnnotationsAndChangeRegionsStand) {
  expect_review_marks_stand(*ws_, ".odt");
}

}  // namespace
