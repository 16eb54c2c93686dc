// A LibreOffice page with narrow top and bottom margins and no header or footer: our docx save,
// from its odt and from its docx, starts the text at the top margin and fits as much on the page,
// as LibreOffice prints the original. Needs soffice, pdftotext and pdfinfo (label interop).
#include <gtest/gtest.h>

#include <regex>

#include "interop_util.h"
#include "test_needs.h"
#include "velmora/odf/odt.h"
#include "velmora/ooxml/docx_reader.h"
#include "velmora/ooxml/docx_writer.h"

namespace {

using namespace velmora_odf::interop;

const fs::path kHere = fs::path(VELMORA_SOURCE_DIR) / "libs/velmora-odf/interop";

// The page count and where the first word stands down its page.
std::pair<int, double> first_line(const fs::path& pdf) {
  const std::string count = run("pdfinfo '" + pdf.string() + "' | awk '/^Pages:/{print $2}'");
  const std::string html = run("pdftotext -f 1 -l 1 -bbox '" + pdf.string() + "' -");
  std::smatch m;
  const bool found = std::regex_search(html, m, std::regex(R"re(<word xMin="[\d.]+" yMin="([\d.]+)")re"));
  return {count.empty() ? 0 : std::stoi(count), found ? std::stod(m[1].str()) : -1.0};
}

class NarrowMarginsInterop : public ::testing::TestWithParam<const char*> {};

TEST_P(NarrowMarginsInterop, TextStartsAtTheMarginOnAsFewPages) {
  ASSERT_TRUE(velmora_test::installed({"soffice", "pdftotext", "pdfinfo"}));
  const std::string source = GetParam();
  const fs::path dir = scratch("narrow-margins-" + source);
  fs::copy_file(kHere / "narrow_margins.fodt", dir / "original.fodt");
  ASSERT_TRUE(convert(dir, source, {"original.fodt"}));
  fs::rename(dir / "out" / ("original." + source), dir / ("original." + source));
  const std::string bytes = slurp(dir / ("original." + source));
  std::optional<velmora_model::writer::WriterDocument> doc;
  if (source == "odt") {
    if (auto read = velmora_odf::odt::read_odt(bytes); read.ok()) doc = std::move(read.value());
  } else {
    if (auto read = velmora_ooxml::docx::read_docx(bytes); read.ok()) doc = std::move(read.value());
  }
  ASSERT_TRUE(doc);
  auto saved = velmora_ooxml::docx::write_docx(*doc);
  ASSERT_TRUE(saved.ok());
  spit(dir / "saved.docx", saved.value());
  ASSERT_TRUE(convert(dir, "pdf", {"original." + source, "saved.docx"}));
  const auto want = first_line(dir / "out/original.pdf");
  const auto got = first_line(dir / "out/saved.pdf");
  ASSERT_EQ(want.first, 1);
  EXPECT_EQ(got.first, want.first);
  EXPECT_NEAR(got.second, want.second, 1.5);
  if (!std::getenv("VELMORA_KEEP_SCRATCH")) fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Sources, NarrowMarginsInterop, ::testing::Values("odt", "docx"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
