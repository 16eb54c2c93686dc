// A PDF whose page tree loops, opened through the real command: the tab gets the file repaired,
// which qpdf checks clean and poppler reads with every page that could be reached; a tree with
// no reachable page is refused with qpdf's reason.
#include <gtest/gtest.h>

#include <filesystem>

#include "interop/run_tool.h"
#include "sign/pdf_fixture.h"
#include "velmora/json/base64.h"

namespace velmora_pdf {
namespace {

namespace fs = std::filesystem;
using namespace velmora_pdf::testing;
using velmora_pdf::sign::testing::pdf_of;
using velmora_pdf::sign::testing::stream_body;

class PageTreeInterop : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("velmora-page-tree-interop-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  ToolResult open(const std::string& name, const std::string& bytes) {
    write_file(dir_ / name, bytes);
    const std::string env = "HOME='" + dir_.string() + "' XDG_DATA_HOME='" + (dir_ / "data").string() + "' ";
    return run_tool(env + "'" VELMORA_BINARY_DIR "/tools/velmora-cli/velmora-cli' invoke open_document_cmd", dir_,
                    "{\"path\":\"" + (dir_ / name).string() + "\"}");
  }

  fs::path dir_;
};

// The root (object 2) holds a page, a node whose second kid is the root again, and `after`.
std::string looped(const std::string& after) {
  std::vector<std::string> bodies = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [5 0 R 4 0 R " + after + "] /Count 3 /MediaBox [0 0 300 200] /Resources << /Font << /F1 3 0 R >> >> >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
      "<< /Type /Pages /Parent 2 0 R /Kids [7 0 R 2 0 R] /Count 1 >>"};
  const char* words[] = {"alphaword", "bravoword", "charlieword"};
  for (int i = 0; i < 3; ++i) {
    bodies.push_back("<< /Type /Page /Parent 2 0 R /Contents " + std::to_string(6 + 2 * i) + " 0 R >>");
    bodies.push_back(stream_body(std::string("BT /F1 18 Tf 40 100 Td (") + words[i] + ") Tj ET"));
  }
  return pdf_of(bodies);
}

TEST_F(PageTreeInterop, LoopedTreeOpensRepairedAsReadersSeeIt) {
  struct Case {
    const char* name;
    std::string file;
    const char* pages;
    std::initializer_list<std::string> words;
  };
  const Case cases[] = {
      {"loop_last", looped(""), "2", {"alphaword", "\f", "bravoword"}},
      {"page_after_the_loop", looped("9 0 R"), "3", {"alphaword", "\f", "bravoword", "\f", "charlieword"}},
  };
  for (const auto& c : cases) {
    const auto reply = open(std::string(c.name) + ".pdf", c.file);
    ASSERT_EQ(reply.exit_code, 0) << c.name << ": " << read_file(dir_ / "tool.err");
    EXPECT_NE(reply.out.find(std::string("\"pageCount\":") + c.pages), std::string::npos) << c.name;
    EXPECT_NE(reply.out.find(std::string("sayfa ağacı bozuktu ve onarıldı: okunabilen ") + c.pages + " sayfa açıldı."), std::string::npos)
        << c.name << ": " << reply.out.substr(reply.out.size() > 400 ? reply.out.size() - 400 : 0);
    const std::string key = "\"pdfBase64\":\"";
    const std::size_t at = reply.out.find(key);
    ASSERT_NE(at, std::string::npos) << c.name;
    auto bytes = velmora_json::base64_decode(reply.out.substr(at + key.size(), reply.out.find('"', at + key.size()) - at - key.size()));
    ASSERT_TRUE(bytes.ok()) << c.name;
    const fs::path path = dir_ / (std::string(c.name) + "-opened.pdf");
    write_file(path, bytes.value());
    const auto check = run_tool("qpdf --check '" + path.string() + "'", dir_);
    EXPECT_EQ(check.exit_code, 0) << c.name << ": " << check.out;
    const auto info = run_tool("pdfinfo '" + path.string() + "'", dir_).out;
    EXPECT_NE(info.find(std::string("Pages:           ") + c.pages + "\n"), std::string::npos) << c.name << ": " << info;
    const auto text = run_tool("pdftotext '" + path.string() + "' -", dir_).out;
    EXPECT_TRUE(in_order(text, c.words)) << c.name << ": " << text;
  }
}

TEST_F(PageTreeInterop, TreeWithNoReachablePageIsRefused) {
  const std::string file = pdf_of({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [2 0 R] /Count 1 >>"});
  const auto reply = open("closed.pdf", file);
  const std::string said = reply.out + read_file(dir_ / "tool.err");
  EXPECT_NE(said.find("Loop detected in /Pages structure"), std::string::npos) << said;
}

}  // namespace
}  // namespace velmora_pdf
