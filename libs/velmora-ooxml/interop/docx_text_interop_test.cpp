// Documents LibreOffice writes as docx keep their words, notes, comments, changes, lists,
// pictures' alternative texts, merged cells and pages through our reader and writer:
// LibreOffice's text of the saved copy equals the original's, python-docx reads the same
// paragraphs, the notes, annotations and change regions stand where they stood, the saved copy
// has as many pages, and saving it again gives the same bytes. Needs soffice, /usr/bin/python3 with
// python3-docx and pdfinfo (label interop).
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "../../../tests/interop/text/text_interop.h"
#include "velmora/ooxml/docx_reader.h"
#include "velmora/ooxml/docx_writer.h"

namespace {

using namespace velmora_ooxml::docx;

using namespace velmora_text_interop;

class DocxTextInterop : public ::testing::Test {
 protected:
  // LibreOffice makes the originals from the flat sources; we read each and save it again.
  static void SetUpTestSuite() {
    ws_ = new Workspace("docx-text");
    ASSERT_TRUE(ws_->make_copies("docx:MS Word 2007 XML", ".docx", [](const std::string& name, const std::string& bytes) {
      auto doc = read_docx(bytes);
      if (!doc.ok()) return std::string();
      docs_->emplace(name, doc.value());
      auto saved = write_docx(doc.value());
      return saved.ok() ? saved.value() : std::string();
    }));
  }
  static void TearDownTestSuite() { delete ws_; }
  static const fs::path& dir() { return ws_->dir(); }
  static Workspace* ws_;
  static std::map<std::string, velmora_model::writer::WriterDocument>* docs_;
};
Workspace* DocxTextInterop::ws_ = nullptr;
std::map<std::string, velmora_model::writer::WriterDocument>* DocxTextInterop::docs_ =
    new std::map<std::string, velmora_model::writer::WriterDocument>();

TEST_F(DocxTextInterop, LibreOfficesTextOfTheSavedCopyEqualsTheOriginals) {
  expect_saved_text_equals_original(*ws_, ".docx");
}

TEST_F(DocxTextInterop, PythonDocxReadsTheSameParagraphs) {
  auto paragraphs = [&](const std::string& sub) {
    std::string files;
    for (const auto& name : kNames) {
      if (name != "notes") files += " '" + (dir() / sub / (name + ".docx")).string() + "'";
    }
    return run("/usr/bin/python3 -c \"import sys, docx\nfor f in sys.argv[1:]:\n  d = docx.Document(f)\n  "
               "print(repr([p.text for p in d.paragraphs]))\" " + files);
  };
  const std::string original = paragraphs("orig");
  ASSERT_NE(original.find("Membros"), std::string::npos) << original;
  EXPECT_EQ(paragraphs("saved"), original);
}

TEST_F(DocxTextInterop, AnnotationsAndChangeRegionsStand) {
  expect_review_marks_stand(*ws_, ".docx");
}

TEST_F(DocxTextInterop, NotesPicturesAndMergedCellsStand) {
  expect_notes_and_objects_stand(*ws_, ".docx");
}

TEST_F(DocxTextInterop, ASecondSaveIsByteIdentical) {
  for (const auto& name : kNames) {
    const std::string first = slurp(dir() / "saved" / (name + ".docx"));
    auto doc = read_docx(first);
    ASSERT_TRUE(doc.ok()) << name;
    auto again = write_docx(doc.value());
    ASSERT_TRUE(again.ok()) << name;
    EXPECT_TRUE(again.value() == first) << name;
  }
}

TEST_F(DocxTextInterop, TheSavedCopyHasTheOriginalsPages) {
  ws_->soffice("orig", "pdf", " 'long.docx'", "orig_pdf");
  ws_->soffice("saved", "pdf", " 'long.docx'", "saved_pdf");
  const int original = pdf_pages(dir() / "orig_pdf" / "long.pdf");
  ASSERT_GT(original, 5);
  EXPECT_NEAR(pdf_pages(dir() / "saved_pdf" / "long.pdf"), original, 1);
  // The footer's own text and fields are written back as they were.
  const auto& footer = docs_->at("long").footer;
  EXPECT_NE((footer.left + footer.center + footer.right).find("Page"), std::string::npos);
  auto part = [&](const std::string& sub, const std::string& name) {
    return run("/usr/bin/python3 -c \"import sys,zipfile; sys.stdout.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]).decode())\" '" +
               (dir() / sub / "long.docx").string() + "' " + name + " 2>/dev/null");
  };
  const std::string rels = part("orig", "word/_rels/document.xml.rels");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(rels, m, std::regex("Target=\"(footer[0-9]*\\.xml)\"")));
  EXPECT_EQ(part("saved", "word/" + m[1].str()), part("orig", "word/" + m[1].str()));
}

}  // namespace
