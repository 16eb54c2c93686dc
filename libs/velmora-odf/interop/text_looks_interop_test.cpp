// A text document's looks through our open and untouched save, as LibreOffice reopens the save:
// paragraphs' tab stops (each kind, with leaders, one in an indented paragraph), a paragraph's
// borders and fill, a table's column widths, width, place, cell fills, cells' own border
// lines, vertical places and merges, and a run for each effect on the letters (capitals, small
// capitals, shadow, outline, emboss, engrave, double line through, hidden), runs in faces of
// their own and runs spaced wider and closer. A letter python-docx writes, saved as docx and as odt, and
// LibreOffice's odt of it, saved as odt and as docx: LibreOffice resolves the same looks from each
// save as from the original. Needs soffice and /usr/bin/python3 with python3-docx (label interop).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <sstream>

#include "interop_util.h"
#include "test_needs.h"
#include "velmora/odf/odt.h"
#include "velmora/ooxml/docx_reader.h"
#include "velmora/ooxml/docx_writer.h"

namespace {

using namespace velmora_odf::interop;

std::string script(const std::string& args) {
  return run(std::string(velmora_test::kPython) + " '" +
             (fs::path(VELMORA_SOURCE_DIR) / "tests/interop/text/text_looks.py").string() + "' " + args + " 2>&1");
}

struct Save {
  std::string from;  // the original, in orig/
  std::string to;    // our save of it, in saved/
};
// Each name differs before its extension: LibreOffice's conversions of one folder land in one folder.
const std::vector<Save> kSaves = {
    {"looks.docx", "docx-docx.docx"},
    {"looks.docx", "docx-odt.odt"},
    {"looks-odt.odt", "odt-odt.odt"},
    {"looks-odt.odt", "odt-docx.docx"},
};

std::string resave(const fs::path& from, const std::string& to) {
  const std::string bytes = slurp(from);
  velmora_model::writer::WriterDocument doc;
  if (from.extension() == ".docx") {
    auto read = velmora_ooxml::docx::read_docx(bytes);
    if (!read.ok()) return {};
    doc = std::move(read.value());
  } else {
    auto read = velmora_odf::odt::read_odt(bytes);
    if (!read.ok()) return {};
    doc = std::move(read.value());
  }
  if (to.ends_with(".docx")) {
    auto saved = velmora_ooxml::docx::write_docx(doc);
    return saved.ok() ? saved.value() : std::string();
  }
  auto saved = velmora_odf::odt::write_odt(doc);
  return saved.ok() ? saved.value() : std::string();
}

class TextLooksInterop : public ::testing::TestWithParam<Save> {
 protected:
  static void SetUpTestSuite() {
    dir_ = new fs::path(scratch("text-looks"));
    fs::create_directories(*dir_ / "orig");
    fs::create_directories(*dir_ / "saved");
    if (!velmora_test::installed({"soffice"}, {"docx"})) return;
    script("docx '" + (*dir_ / "orig/looks.docx").string() + "'");
    convert(*dir_ / "orig", "odt", {"looks.docx"});
    fs::rename(*dir_ / "orig/out/looks.odt", *dir_ / "orig/looks-odt.odt");
    std::vector<std::string> saved;
    for (const Save& s : kSaves) {
      const std::string bytes = resave(*dir_ / "orig" / s.from, s.to);
      if (bytes.empty()) continue;
      spit(*dir_ / "saved" / s.to, bytes);
      saved.push_back(s.to);
    }
    convert(*dir_ / "orig", "fodt", {"looks.docx", "looks-odt.odt"});
    convert(*dir_ / "saved", "fodt", saved);
  }
  static void TearDownTestSuite() {
    // VELMORA_KEEP_SCRATCH keeps the files for a look at what differs.
    if (!std::getenv("VELMORA_KEEP_SCRATCH")) fs::remove_all(*dir_);
    delete dir_;
  }
  static std::vector<std::string> looks(const fs::path& fodt) {
    std::istringstream in(script("looks '" + fodt.string() + "'"));
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  static fs::path* dir_;
};
fs::path* TextLooksInterop::dir_ = nullptr;

TEST_P(TextLooksInterop, LibreOfficeShowsTheOriginalsLooks) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}, {"docx"}));
  const Save& s = GetParam();
  const auto original = looks(*dir_ / "orig/out" / (fs::path(s.from).stem().string() + ".fodt"));
  // The fixture shows what is compared: every kind of tab stop, the framed paragraph, the table.
  ASSERT_GE(original.size(), 11u) << original.size();
  ASSERT_EQ(original[0], "p AdOrtaSağ12, | tabs 4.00:left:. 8.00:center: 12.00:right:_ 15.00:char.:- | borders -|-|-|- | fill -");
  ASSERT_EQ(original[1], "p İçeridesekme | tabs 6.00:right:. | borders -|-|-|- | fill -");
  ASSERT_EQ(original[3], "table width 10.00 align center columns 2.00 5.00 3.00");
  ASSERT_EQ(original[5], "  cell Kenarlı | span 1x1 | fill - | valign top | borders 2.25 solid #ff0000|1.50 double #0000ff|-|0.50 solid #000000");
  for (const char* run : {"  run büyük | caps", "  run küçük | small-caps", "  run gölge | shadow", "  run kontur | outline",
                          "  run kabartma | relief-embossed", "  run oyma | relief-engraved", "  run çift | strike-double",
                          "  run gizli | hidden", "  run tırnaklı | font DejaVu Serif",
                          "  run eşaralıklı | font Liberation Mono", "  run geniş | spacing 3.0", "  run sıkı | spacing -1.0"}) {
    ASSERT_NE(std::find(original.begin(), original.end(), run), original.end()) << run;
  }
  ASSERT_TRUE(fs::exists(*dir_ / "saved" / s.to)) << s.to << ": the open or save failed";
  const auto saved = looks(*dir_ / "saved/out" / (fs::path(s.to).stem().string() + ".fodt"));
  ASSERT_EQ(saved.size(), original.size()) << s.to;
  for (std::size_t i = 0; i < original.size(); ++i) EXPECT_EQ(saved[i], original[i]) << s.to;
}

INSTANTIATE_TEST_SUITE_P(Saves, TextLooksInterop, ::testing::ValuesIn(kSaves), [](const auto& info) {
  return std::regex_replace(info.param.to, std::regex("[.-]"), "_");
});

}  // namespace
