// A three-page document whose footer reads "Page {PAGE} of {NUMPAGES}", its fields simple or in
// field characters (python-docx), LibreOffice's odt of it or LibreOffice's docx of that: our PDF
// export prints each page's number and the page count where the fields stand, and our docx and
// odt saves, with the footer's words edited or not, keep the fields, so that LibreOffice prints
// them there too. Needs soffice, pdfinfo, pdftotext and /usr/bin/python3 with python3-docx
// (label interop).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "interop_util.h"
#include "test_needs.h"
#include "velmora/model/writer/header_fields.h"
#include "velmora/odf/odt.h"
#include "velmora/ooxml/docx_reader.h"
#include "velmora/ooxml/docx_writer.h"
#include "velmora/pdf/export/exports.h"

namespace {

namespace fs = std::filesystem;
using namespace velmora_ooxml::interop;
using velmora_model::writer::WriterDocument;

const fs::path kHere = fs::path(VELMORA_SOURCE_DIR) / "libs/velmora-ooxml/interop";

// The page's footer line as pdftotext gives it: "Page 2 of 3", each page's in turn.
std::vector<std::string> footers(const fs::path& pdf) {
  std::vector<std::string> out;
  const std::string count = run("pdfinfo " + quote(pdf) + " | awk '/^Pages:/{print $2}'");
  const int n = count.empty() ? 0 : std::stoi(count);
  static const std::regex footer("(Page|Seite)\\s+\\S*\\s*of\\s*\\S*");
  for (int i = 1; i <= n; ++i) {
    const std::string words =
        run("pdftotext -f " + std::to_string(i) + " -l " + std::to_string(i) + " " + quote(pdf) + " - | tr -s '\\n\\f ' '   '");
    std::smatch m;
    out.push_back(std::regex_search(words, m, footer) ? m.str() : "(no footer) " + words);
  }
  return out;
}

// LibreOffice's print of a file, each page's footer.
std::vector<std::string> printed(const fs::path& file) {
  const fs::path dir = file.parent_path();
  run("cd " + quote(dir) + " && timeout 300 soffice --headless -env:UserInstallation=file://" + (dir / "profile").string() +
      " --convert-to pdf --outdir out " + quote(file.filename()));
  return footers(dir / "out" / file.filename().replace_extension(".pdf"));
}

struct Scratch {
  fs::path dir;
  explicit Scratch(const std::string& name)
      : dir(fs::temp_directory_path() / ("velmora-docx-fields-" + name + "-" + std::to_string(::getpid()))) {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~Scratch() {
    if (!std::getenv("VELMORA_KEEP_SCRATCH")) fs::remove_all(dir);
  }
};

// The fixture: python-docx's docx, LibreOffice's odt of the simple one ("odt"), or LibreOffice's
// docx of that odt ("lodocx", its fields as LibreOffice writes them).
fs::path fixture(const Scratch& s, const std::string& source) {
  const std::string kind = source == "simple" || source == "complex" ? source : "simple";
  run(std::string(velmora_test::kPython) + " " + quote(kHere / "docx_fields_make.py") + " " + quote(s.dir / "fixture.docx") +
      " " + kind);
  if (kind == source) return s.dir / "fixture.docx";
  const std::string soffice =
      "cd " + quote(s.dir) + " && timeout 300 soffice --headless -env:UserInstallation=file://" + (s.dir / "profile").string();
  run(soffice + " --convert-to odt fixture.docx");
  if (source == "odt") return s.dir / "fixture.odt";
  run(soffice + " --convert-to docx --outdir lo fixture.odt");
  return s.dir / "lo" / "fixture.docx";
}

std::optional<WriterDocument> read(const fs::path& file) {
  const std::string bytes = read_file(file);
  if (file.extension() == ".odt") {
    auto doc = velmora_odf::odt::read_odt(bytes);
    return doc.ok() ? std::optional(std::move(doc.value())) : std::nullopt;
  }
  auto doc = velmora_ooxml::docx::read_docx(bytes);
  return doc.ok() ? std::optional(std::move(doc.value())) : std::nullopt;
}

const std::vector<std::string> kPages = {"Page 1 of 3", "Page 2 of 3", "Page 3 of 3"};
const std::vector<std::string> kEdited = {"Seite 1 of 3", "Seite 2 of 3", "Seite 3 of 3"};

struct Case {
  std::string source;  // "simple", "complex", "odt" or "lodocx"
  std::string target;  // "pdf" (our export), "docx" or "odt" (our save, printed by LibreOffice)
  bool edit;           // the footer's first word changed to "Seite" before saving
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.source << " to " << c.target << (c.edit ? " edited" : ""); }

class DocxFieldsInterop : public ::testing::TestWithParam<Case> {};

TEST_P(DocxFieldsInterop, EachPagePrintsItsNumberAndTheCount) {
  ASSERT_TRUE(velmora_test::installed({"soffice", "pdftotext", "pdfinfo"}, {"docx"}));
  const Case& c = GetParam();
  const Scratch s(c.source + "-" + c.target + (c.edit ? "-edited" : ""));
  const fs::path original = fixture(s, c.source);
  // The fixture shows what is compared: LibreOffice counts its three pages.
  ASSERT_EQ(printed(original), kPages);
  auto doc = read(original);
  ASSERT_TRUE(doc);
  if (c.edit) {
    auto& footer = doc->footer;
    ASSERT_TRUE(footer.center.starts_with("Page"));
    velmora_model::writer::set_part_text(footer, "center", "Seite" + footer.center.substr(4));
  }
  std::vector<std::string> got;
  if (c.target == "pdf") {
    write_file(s.dir / "ours.pdf", velmora_pdf::exports::export_writer_to_pdf(*doc));
    got = footers(s.dir / "ours.pdf");
  } else {
    const fs::path saved = s.dir / ("saved." + c.target);
    if (c.target == "odt") {
      auto bytes = velmora_odf::odt::write_odt(*doc);
      ASSERT_TRUE(bytes.ok());
      write_file(saved, bytes.value());
    } else {
      auto bytes = velmora_ooxml::docx::write_docx(*doc);
      ASSERT_TRUE(bytes.ok());
      write_file(saved, bytes.value());
    }
    got = printed(saved);
  }
  EXPECT_EQ(got, c.edit ? kEdited : kPages);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, DocxFieldsInterop,
    ::testing::Values(Case{"simple", "pdf", false}, Case{"complex", "pdf", false}, Case{"odt", "pdf", false},
                      Case{"simple", "docx", true}, Case{"complex", "docx", true}, Case{"odt", "docx", false},
                      Case{"simple", "odt", true}, Case{"complex", "odt", false}, Case{"odt", "odt", true},
                      Case{"lodocx", "pdf", false}, Case{"lodocx", "odt", true}),
    [](const auto& info) {
      return info.param.source + "_to_" + info.param.target + (info.param.edit ? "_edited" : "");
    });

// The header's date field keeps its picture through a docx save: LibreOffice prints the year, as
// it does for the original, not the stale year the file holds; so does our PDF export.
TEST(DocxFieldsInteropDate, DateFieldKeepsItsPicture) {
  ASSERT_TRUE(velmora_test::installed({"soffice", "pdftotext"}, {"docx"}));
  const Scratch s("date");
  const fs::path original = fixture(s, "complex");
  auto doc = read(original);
  ASSERT_TRUE(doc);
  const std::string year = run("date +%Y | tr -d '\\n'");
  write_file(s.dir / "ours.pdf", velmora_pdf::exports::export_writer_to_pdf(*doc));
  const std::string ours = run("pdftotext -l 1 " + quote(s.dir / "ours.pdf") + " - | tr -s '\\n\\f ' '   '");
  EXPECT_NE(ours.find("Printed " + year), std::string::npos) << ours;
  velmora_model::writer::set_part_text(doc->header, "left", "Made " + doc->header.left.substr(8));
  auto bytes = velmora_ooxml::docx::write_docx(*doc);
  ASSERT_TRUE(bytes.ok());
  write_file(s.dir / "saved.docx", bytes.value());
  run("cd " + quote(s.dir) + " && timeout 300 soffice --headless -env:UserInstallation=file://" + (s.dir / "profile").string() +
      " --convert-to pdf --outdir out saved.docx");
  const std::string words = run("pdftotext -l 1 " + quote(s.dir / "out/saved.pdf") + " - | tr -s '\\n\\f ' '   '");
  EXPECT_NE(words.find("Made " + year), std::string::npos) << words;
  EXPECT_EQ(words.find("1999"), std::string::npos) << words;
}

}  // namespace
