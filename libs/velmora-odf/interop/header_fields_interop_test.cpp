// A LibreOffice document whose header and footer show fields (title, file name, chapter, date,
// time, page count): our untouched odt and docx saves, from its odt and from its docx, keep them
// fields, so LibreOffice prints the saved file's own name and reads them back as fields. The
// chapter, which LibreOffice reads back from an odt only (in a docx it is Word's style reference),
// shows each page's own heading in our odt saves. Needs soffice, pdftotext and pdfinfo (label
// interop).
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

// The header and footer elements of LibreOffice's flat form of a file.
std::string master_pages(const fs::path& fodt) {
  const std::string text = slurp(fodt);
  const std::size_t from = text.find("<office:master-styles");
  const std::size_t to = text.find("</office:master-styles>");
  return from == std::string::npos || to == std::string::npos ? std::string() : text.substr(from, to - from);
}

struct Path {
  const char* source;  // "odt" or "docx", as LibreOffice made it
  const char* saved;   // the format we save in
};

class HeaderFieldsInterop : public ::testing::TestWithParam<Path> {};

TEST_P(HeaderFieldsInterop, FieldsStayFields) {
  ASSERT_TRUE(velmora_test::installed({"soffice", "pdftotext", "pdfinfo"}));
  const Path& p = GetParam();
  const std::string stem = std::string(p.source) + "-to-" + p.saved;
  const fs::path dir = scratch("header-fields-" + stem);
  fs::copy_file(kHere / "header_fields.fodt", dir / "original.fodt");
  ASSERT_TRUE(convert(dir, p.source, {"original.fodt"}));
  const std::string bytes = slurp(dir / "out" / (std::string("original.") + p.source));
  std::optional<velmora_model::writer::WriterDocument> doc;
  if (std::string(p.source) == "odt") {
    if (auto read = velmora_odf::odt::read_odt(bytes); read.ok()) doc = std::move(read.value());
  } else {
    if (auto read = velmora_ooxml::docx::read_docx(bytes); read.ok()) doc = std::move(read.value());
  }
  ASSERT_TRUE(doc);
  const std::string file = stem + "." + p.saved;
  if (std::string(p.saved) == "odt") {
    auto saved = velmora_odf::odt::write_odt(*doc);
    ASSERT_TRUE(saved.ok());
    spit(dir / file, saved.value());
  } else {
    auto saved = velmora_ooxml::docx::write_docx(*doc);
    ASSERT_TRUE(saved.ok());
    spit(dir / file, saved.value());
  }
  ASSERT_TRUE(convert(dir, "pdf", {file}));
  ASSERT_TRUE(convert(dir, "fodt", {file}));

  // The file name is the saved file's; the chapter is the page's own.
  const bool odt = std::string(p.saved) == "odt";
  const std::vector<std::string> printed = pages(dir / "out" / (stem + ".pdf"));
  ASSERT_EQ(printed.size(), 2u);
  const char* chapters[] = {"Goals", "Budget"};
  const std::regex now(R"(\d\d/\d\d/\d\d \d\d:\d\d:\d\d)");
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_NE(printed[i].find("Quarterly plan – " + file + " – " + (odt ? chapters[i] : "")), std::string::npos) << printed[i];
    EXPECT_NE(printed[i].find(", page " + std::to_string(i + 1) + " of 2"), std::string::npos) << printed[i];
    EXPECT_TRUE(std::regex_search(printed[i], now)) << printed[i];
  }
  const std::string masters = master_pages(dir / "out" / (stem + ".fodt"));
  for (const char* field : {"<text:title", "<text:file-name", "<text:date", "<text:time", "<text:page-count", "<text:page-number"}) {
    EXPECT_NE(masters.find(field), std::string::npos) << field << " in " << masters;
  }
  if (odt) EXPECT_NE(masters.find("<text:chapter"), std::string::npos) << masters;
  if (!odt) EXPECT_NE(masters.find("STYLEREF"), std::string::npos) << masters;
  if (!std::getenv("VELMORA_KEEP_SCRATCH")) fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Paths, HeaderFieldsInterop,
                         ::testing::Values(Path{"odt", "odt"}, Path{"odt", "docx"}, Path{"docx", "odt"}, Path{"docx", "docx"}),
                         [](const auto& info) { return std::string(info.param.source) + "_to_" + info.param.saved; });

}  // namespace
