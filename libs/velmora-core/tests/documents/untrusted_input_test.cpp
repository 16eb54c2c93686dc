// Readers of file bytes never fail and never crash: random bytes drawn from each format's
// special characters go through every reader (a small deterministic stand-in for fuzzing,
// worth most under the sanitizers).
#include <gtest/gtest.h>

#include <random>

#include "documents/zip_fixture.h"
#include "velmora/core/csv_io.h"
#include "velmora/core/format_detect.h"
#include "velmora/core/html_io.h"
#include "velmora/core/markdown.h"

namespace velmora_core {
namespace {

std::string random_text(std::mt19937& rng, std::string_view alphabet, std::size_t max_len) {
  std::uniform_int_distribution<std::size_t> len(0, max_len);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::string out(len(rng), '\0');
  for (char& c : out) c = alphabet[pick(rng)];
  return out;
}

TEST(UntrustedInput, ReadersAcceptAnyBytes) {
  std::mt19937 rng(20240501);
  const std::string html_alphabet = std::string("<>/!-?&#;x1 \"'=abpulitdhrecmgs") + "\xC4\x9F\xFF";
  const std::string md_alphabet = std::string("#*`~[]()|-> 1.\n\r\t ab") + "\xE2\x80\xA8";
  const std::string csv_alphabet = std::string(",;\t\"\r\n a1") + "\xEF\xBB\xBF\xFD\xFE\xFF";
  for (int i = 0; i < 3000; ++i) {
    std::string html = random_text(rng, html_alphabet, 80);
    (void)html_io::html_to_writer(html, "t");
    std::string md = random_text(rng, md_alphabet, 80);
    auto doc = markdown::markdown_to_writer(md, "t");
    std::string out;
    for (const auto& block : doc.blocks) markdown::write_block_md(block, out);
    std::string csv = random_text(rng, csv_alphabet, 80);
    auto workbook = csv_io::read_csv_workbook(csv, "t.csv", i % 2 == 0);
    ASSERT_TRUE(workbook.ok());
    ASSERT_TRUE(csv_io::write_csv_bytes(workbook.value().workbook, ',').ok());
  }
}

TEST(UntrustedInput, DetectionSurvivesCorruptedArchives) {
  std::mt19937 rng(7);
  const std::string good = testing::stored_zip({{"mimetype", "application/vnd.oasis.opendocument.text"},
                                                {"content.xml", "<office/>"}});
  std::uniform_int_distribution<std::size_t> at(4, good.size() - 1);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int i = 0; i < 3000; ++i) {
    std::string bytes = good;
    for (int k = 0; k < 3; ++k) bytes[at(rng)] = static_cast<char>(byte(rng));
    auto format = detect::detect_format("/x/a.md", bytes);
    EXPECT_TRUE(format == velmora_model::common::FileFormat::odt ||
                format == velmora_model::common::FileFormat::markdown);
  }
}

}  // namespace
}  // namespace velmora_core
