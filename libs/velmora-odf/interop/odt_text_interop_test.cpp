// Documents LibreOffice writes as odt keep their words, notes, comments, changes, lists,
// pictures' alternative texts and merged cells through our reader and writer: LibreOffice's text
// of the saved copy equals the original's, the notes, annotations and change regions stand where
// they stood, and saving it again gives the same bytes. Needs soffice (label interop).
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

TEST_F(OdtTextInterop, NotesPicturesAndMergedCellsStand) {
  expect_notes_and_objects_stand(*ws_, ".odt");
}

TEST_F(OdtTextInterop, ASecondSaveIsByteIdentical) {
  for (const auto& name : kNames) {
    const std::string first = slurp(ws_->dir() / "saved" / (name + ".odt"));
    auto doc = read_odt(first);
    ASSERT_TRUE(doc.ok()) << name;
    auto again = write_odt(doc.value());
    ASSERT_TRUE(again.ok()) << name;
    EXPECT_TRUE(again.value() == first) << name;
  }
}

}  // namespace
