// Copied pages as qpdf and poppler see them: structure, text order per page, rotation, sizes,
// and no trace of a page that was left out.
#include <gtest/gtest.h>

#include <filesystem>

#include "interop/interop_test.h"
#include "pages/page_fixtures.h"
#include "velmora/json/base64.h"
#include "velmora/pdf/pages/rebuild.h"

namespace velmora_pdf::pages {
namespace {

namespace fs = std::filesystem;
using namespace velmora_pdf::testing;
using namespace velmora_pdf::pages::testing;

class PagesInterop : public InteropTest {
 protected:
  PagesInterop() : InteropTest("velmora-pages-interop-") {}

  std::string page_text(const std::string& path, std::size_t page) {
    const std::string n = std::to_string(page);
    return run_tool("pdftotext -enc UTF-8 -f " + n + " -l " + n + " '" + path + "' -", dir_).out;
  }
  // "Page    n size: ..." and "Page    n rot:  r" lines of pdfinfo.
  std::string page_info(const std::string& path) {
    return run_tool("pdfinfo -f 1 -l 100 '" + path + "'", dir_).out;
  }
};

const char* const kWords[] = {"alphaword", "bravoword", "charlieword", "deltaword", "echoword"};

TEST_F(PagesInterop, OrderRotationAndLeftOutPagesAsReadersSeeThem) {
  const std::string review = review_pdf();
  struct Case {
    const char* name;
    std::vector<SourcePage> pages;
  };
  const Case cases[] = {
      {"reverse", {{0, 5, 0}, {0, 4, 0}, {0, 3, 0}, {0, 2, 0}, {0, 1, 0}}},
      {"rotate", {{0, 1, 90}, {0, 3, 270}, {0, 4, 180}}},
      {"duplicate and delete", {{0, 4, 0}, {0, 1, 0}, {0, 4, 90}}},
      {"extract", {{0, 2, 0}}},
  };
  for (const auto& c : cases) {
    RebuildRequest request{{review}, {}, "Rapor", ""};
    for (const auto& p : c.pages) request.pages.emplace_back(p);
    auto result = rebuild_pdf_pages(request);
    ASSERT_TRUE(result.ok()) << c.name;
    const std::string path = checked(std::string(c.name) + ".pdf", result.value());
    const std::string info = page_info(path);
    for (std::size_t i = 0; i < c.pages.size(); ++i) {
      const auto& p = c.pages[i];
      EXPECT_NE(page_text(path, i + 1).find(kWords[p.page - 1]), std::string::npos) << c.name << " page " << i + 1;
      const int rot = ((p.page == 3 ? 90 : 0) + p.rotation) % 360;
      char line[64];
      std::snprintf(line, sizeof line, "Page %4zu rot:   %d", i + 1, rot);
      EXPECT_NE(info.find(line), std::string::npos) << c.name << ": " << line << "\n" << info;
    }
    // Nothing of a page left out: its word is nowhere in the uncompressed file.
    const std::string qdf = run_tool("qpdf --qdf --object-streams=disable '" + path + "' -", dir_).out;
    for (int page = 1; page <= 5; ++page) {
      bool kept = false;
      for (const auto& p : c.pages) kept = kept || p.page == static_cast<std::uint32_t>(page);
      EXPECT_EQ(qdf.find(kWords[page - 1]) != std::string::npos, kept) << c.name << " " << kWords[page - 1];
    }
  }
}

TEST_F(PagesInterop, MergeBlankPagesAndTheCommand) {
  auto merged = rebuild_pdf_pages({{review_pdf(), plain_pdf(2)},
                                   {SourcePage{1, 2, 0}, BlankPage{842, 595}, SourcePage{0, 1, 0}, SourcePage{1, 1, 0}},
                                   "Birleşik",
                                   "Velmora"});
  ASSERT_TRUE(merged.ok());
  const std::string path = checked("merged.pdf", merged.value());
  EXPECT_NE(page_text(path, 1).find("Plain page 2"), std::string::npos);
  EXPECT_EQ(page_text(path, 2).find_first_not_of(" \n\f"), std::string::npos);
  EXPECT_NE(page_text(path, 3).find("alphaword"), std::string::npos);
  EXPECT_NE(page_text(path, 4).find("Plain page 1"), std::string::npos);
  const std::string info = page_info(path);
  EXPECT_NE(info.find("Page    1 size:  300 x 200 pts"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    2 size:  842 x 595 pts"), std::string::npos) << info;
  EXPECT_NE(info.find("Title:           Birleşik"), std::string::npos) << info;
  // The text field kept its value and the check box its state.
  const std::string fields = run_tool("qpdf --json --json-key=acroform '" + path + "'", dir_).out;
  EXPECT_NE(fields.find("\"fullname\": \"fullName\""), std::string::npos) << fields;
  EXPECT_NE(fields.find("\"pageposfrom1\": 3"), std::string::npos) << fields;
  EXPECT_NE(fields.find("\"value\": \"u:Ada\""), std::string::npos) << fields;

  // The same through the command line client.
  const std::string args = "{\"sources\":[\"" + velmora_json::base64_encode(plain_pdf(3)) +
                           "\"],\"pages\":[{\"source\":0,\"page\":3},{\"source\":0,\"page\":1,\"rotation\":90}]}";
  const std::string env = "HOME='" + dir_.string() + "' XDG_DATA_HOME='" + (dir_ / "data").string() + "' ";
  const auto reply = run_tool(env + "'" VELMORA_BINARY_DIR "/tools/velmora-cli/velmora-cli' invoke rebuild_pdf_pages_cmd", dir_, args);
  ASSERT_EQ(reply.exit_code, 0) << read_file(dir_ / "tool.err");
  auto bytes = velmora_json::base64_decode(reply.out.substr(1, reply.out.rfind('"') - 1));
  ASSERT_TRUE(bytes.ok());
  const std::string via_cli = checked("cli.pdf", bytes.value());
  EXPECT_NE(page_text(via_cli, 1).find("Plain page 3"), std::string::npos);
  EXPECT_NE(page_info(via_cli).find("Page    2 rot:   90"), std::string::npos);
}

}  // namespace
}  // namespace velmora_pdf::pages
