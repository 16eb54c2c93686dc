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
  static const fs::path& dir() { return ws_->dir(); }
  static Workspace* ws_;
};
Workspace* OdtTextInterop::ws_ = nullptr;

TEST_F(OdtTextInterop, LibreOfficesTextOfTheSavedCopyEqualsTheOriginals) {
  ws_->soffice("orig", "txt:Text (encoded):UTF8", Workspace::all(".odt"), "orig_txt");
  ws_->soffice("saved", "txt:Text (encoded):UTF8", Workspace::all(".odt"), "saved_txt");
  for (const auto& name : kNames) {
    const auto original = lines_of(slurp(dir() / "orig_txt" / (name + ".txt")));
    auto saved = lines_of(slurp(dir() / "saved_txt" / (name + ".txt")));
    ASSERT_FALSE(original.empty()) << name;
    if (name == "notes") {
      EXPECT_EQ(kept_notes(saved), kNotes);
    }
    EXPECT_EQ(saved, original) << name;
  }
}

TEST_F(OdtTextInterop, AnnotationsAndChangeRegionsStand) {
  const std::string files = " 'comments.odt' 'changes.odt'";
  ws_->soffice("orig", "fodt", files, "orig_fodt");
  ws_->soffice("saved", "fodt", files, "saved_fodt");
  for (const std::string name : {"comments", "changes"}) {
    const auto original = review_marks(slurp(dir() / "orig_fodt" / (name + ".fodt")));
    ASSERT_FALSE(original.empty()) << name;
    EXPECT_EQ(review_marks(slurp(dir() / "saved_fodt" / (name + ".fodt"))), original) << name;
  }
}

}  // namespace
