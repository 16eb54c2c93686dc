// Paragraphs LibreOffice opens with dropped capitals (one letter three lines tall and a small gap,
// a whole word two lines tall) keep them through our untouched odt save, and a capital Word drops
// (in a frame of its own before its paragraph, as python-docx writes it here) becomes the odt
// save's: LibreOffice prints every word of the saved copy where it prints the original's. Needs
// soffice, pdftotext and /usr/bin/python3 with python3-docx (label interop).
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <regex>

#include "interop_util.h"
#include "test_needs.h"
#include "velmora/odf/odt.h"
#include "velmora/ooxml/docx_reader.h"

namespace {

using namespace velmora_odf::interop;

const fs::path kHere = fs::path(VELMORA_SOURCE_DIR) / "libs/velmora-odf/interop";

// Each word's left, top and bottom edge on the first page; a word that occurs again keeps its first.
std::map<std::string, std::array<double, 3>> boxes(const fs::path& pdf) {
  std::map<std::string, std::array<double, 3>> out;
  const std::string html = run("pdftotext -f 1 -l 1 -bbox '" + pdf.string() + "' -");
  const std::regex word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">([^<]+)</word>)re");
  for (std::sregex_iterator it(html.begin(), html.end(), word), end; it != end; ++it) {
    out.emplace((*it)[4].str(), std::array{std::stod((*it)[1].str()), std::stod((*it)[2].str()), std::stod((*it)[3].str())});
  }
  return out;
}

TEST(OdtDropCapsInterop, DroppedCapitalsKeepTheirSizeAndTheWordsBesideThem) {
  ASSERT_TRUE(velmora_test::installed({"soffice", "pdftotext"}));
  const fs::path dir = scratch("drop-caps");
  fs::copy_file(kHere / "drop_caps.fodt", dir / "original.fodt");
  ASSERT_TRUE(convert(dir, "odt", {"original.fodt"}));
  fs::rename(dir / "out/original.odt", dir / "original.odt");
  auto doc = velmora_odf::odt::read_odt(slurp(dir / "original.odt"));
  ASSERT_TRUE(doc.ok());
  auto saved = velmora_odf::odt::write_odt(doc.value());
  ASSERT_TRUE(saved.ok());
  spit(dir / "saved.odt", saved.value());
  ASSERT_TRUE(convert(dir, "pdf", {"original.odt", "saved.odt"}));
  const auto want = boxes(dir / "out/original.pdf");
  const auto got = boxes(dir / "out/saved.pdf");
  // The fixture shows what is compared: the dropped letter and word stand taller than a line.
  ASSERT_TRUE(want.contains("D") && want.contains("Wholeword"));
  ASSERT_GT(want.at("D")[2] - want.at("D")[1], 30);
  ASSERT_GT(want.at("Wholeword")[2] - want.at("Wholeword")[1], 20);
  for (const auto& [word, box] : want) {
    ASSERT_TRUE(got.contains(word)) << word;
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(got.at(word)[i], box[i], 1.0) << word << " edge " << i;
  }
  if (!std::getenv("VELMORA_KEEP_SCRATCH")) fs::remove_all(dir);
}

TEST(OdtDropCapsInterop, ACapitalWordDropsStaysDroppedInTheOdtSave) {
  ASSERT_TRUE(velmora_test::installed({"soffice", "pdftotext"}, {"docx"}));
  const fs::path dir = scratch("docx-drop-caps");
  run(std::string(velmora_test::kPython) + " '" + (kHere / "docx_drop_caps_make.py").string() + "' '" + (dir / "original.docx").string() + "'");
  ASSERT_TRUE(fs::exists(dir / "original.docx")) << "python-docx did not write the fixture";
  auto doc = velmora_ooxml::docx::read_docx(slurp(dir / "original.docx"));
  ASSERT_TRUE(doc.ok());
  auto saved = velmora_odf::odt::write_odt(doc.value());
  ASSERT_TRUE(saved.ok());
  spit(dir / "saved.odt", saved.value());
  ASSERT_TRUE(convert(dir, "pdf", {"original.docx", "saved.odt"}));
  const auto want = boxes(dir / "out/original.pdf");
  const auto got = boxes(dir / "out/saved.pdf");
  // The fixture shows what is compared: the capital stands three lines tall, the words beside it.
  ASSERT_TRUE(want.contains("D") && want.contains("ropped") && want.contains("Plain"));
  ASSERT_GT(want.at("D")[2] - want.at("D")[1], 40);
  ASSERT_GT(want.at("ropped")[0], want.at("D")[0] + 30);
  for (const char* word : {"D", "ropped", "large", "Plain"}) {
    ASSERT_TRUE(got.contains(word)) << word;
    EXPECT_NEAR(got.at(word)[0], want.at(word)[0], 1.5) << word;
    EXPECT_NEAR(got.at(word)[1], want.at(word)[1], 1.5) << word;
  }
  if (!std::getenv("VELMORA_KEEP_SCRATCH")) fs::remove_all(dir);
}

}  // namespace
