#include "velmora/shell/download_names.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace velmora_lib {
namespace {

TEST(DownloadNames, SafeNames) {
  const std::pair<std::string, std::string> cases[] = {
      {"Q1_review_final.md", "Q1_review_final.md"},
      {"../../etc/passwd", "passwd"},
      {"a\\b.png", "b.png"},
      {std::string("x\ny\x01z.html"), "x-y-z.html"},
      {"", "download"},
      {"..", "download"},
      {"dir/", "download"},
      {"Çalışma Planı.html", "Çalışma Planı.html"},
  };
  for (const auto& [given, want] : cases) EXPECT_EQ(safe_download_name(given), want) << given;
}

TEST(DownloadNames, NumberedAlternatives) {
  EXPECT_EQ(numbered_download_name("deck.html", 0), "deck.html");
  EXPECT_EQ(numbered_download_name("deck.html", 1), "deck (1).html");
  EXPECT_EQ(numbered_download_name("archive.tar.gz", 2), "archive.tar (2).gz");
  EXPECT_EQ(numbered_download_name("README", 1), "README (1)");
  EXPECT_EQ(numbered_download_name(".notes", 1), ".notes (1)");
}

TEST(DownloadNames, PrintFileBase) {
  const std::pair<std::string, std::string> cases[] = {
      {"Rapor.docx \u2014 Velmora", "Rapor"},
      {"Çalışma Planı.v2.xlsx \u2014 Velmora", "Çalışma Planı.v2"},
      {"README \u2014 Velmora", "README"},
      {".notes \u2014 Velmora", ".notes"},
      {"a/b.docx \u2014 Velmora", "b"},
      {"Sözleşme.pdf \u2014 Velmora", ""},
      {"Sözleşme.PDF \u2014 Velmora", ""},
      {"Velmora", ""},
      {" \u2014 Velmora", ""},
      {"Rapor.docx - Velmora", ""},
      {"Rapor.docx \u2014 Other", ""},
  };
  for (const auto& [title, want] : cases) EXPECT_EQ(print_file_base(title, "Velmora"), want) << title;
}

class PlaceDownload : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/velmora-download-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path write(const std::string& name, const std::string& text) {
    std::filesystem::path p = dir_ / name;
    std::ofstream(p) << text;
    return p;
  }
  static std::string read(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::filesystem::path dir_;
};

TEST_F(PlaceDownload, NeverOverwritesAndNumbersBeforeTheExtension) {
  write("slide.png", "old");
  write("slide (1).png", "older");
  std::string error;
  auto placed = place_download(write(".part-1", "new"), dir_, "slide.png", error);
  ASSERT_TRUE(placed.has_value()) << error;
  EXPECT_EQ(placed->filename(), "slide (2).png");
  EXPECT_EQ(read(dir_ / "slide.png"), "old");
  EXPECT_EQ(read(dir_ / "slide (1).png"), "older");
  EXPECT_EQ(read(*placed), "new");
  EXPECT_FALSE(std::filesystem::exists(dir_ / ".part-1"));
}

TEST_F(PlaceDownload, AFreeNameIsUsedAsGivenAndAPathInTheNameStaysInTheFolder) {
  std::string error;
  auto placed = place_download(write(".part-2", "x"), dir_, "../escape.md", error);
  ASSERT_TRUE(placed.has_value()) << error;
  EXPECT_EQ(*placed, dir_ / "escape.md");
}

TEST_F(PlaceDownload, AMissingFolderIsAnError) {
  std::string error;
  auto placed = place_download(write(".part-3", "x"), dir_ / "gone", "a.md", error);
  EXPECT_FALSE(placed.has_value());
  EXPECT_NE(error.find("cannot save"), std::string::npos);
}

}  // namespace
}  // namespace velmora_lib
