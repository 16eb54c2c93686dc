#include "velmora/core/format_detect.h"

#include <gtest/gtest.h>

#include "documents/zip_fixture.h"
#include "velmora/zipxml/zip_builder.h"

namespace velmora_core::detect {
namespace {

using velmora_core::testing::stored_zip;

std::string package(std::string mimetype, std::string other = "content.xml") {
  std::vector<std::pair<std::string, std::string>> entries;
  if (!mimetype.empty()) entries.push_back({"mimetype", mimetype});
  entries.push_back({other, "<x/>"});
  return stored_zip(entries);
}

struct DetectCase {
  const char* name;
  std::string path;
  std::string bytes;
  std::optional<FileFormat> expected;
};

TEST(DetectFormat, FirstDecidingTestWins) {
  const std::string docx = stored_zip({{"[Content_Types].xml", "<x/>"}, {"word/document.xml", "<w/>"}});
  const DetectCase cases[] = {
      {"pdf_header_beats_extension", "/a/report.txt", "%PDF-1.7\n", FileFormat::pdf},
      {"pdf_without_hyphen_uses_extension", "/a/report.txt", "%PDF1.7", FileFormat::plainText},
      {"four_bytes_pdf", "/a/x.csv", "%PDF", FileFormat::csv},
      {"pdf_name_on_other_bytes", "/a/x.pdf", "hello", FileFormat::pdf},
      {"zip_signature_alone_uses_extension", "/a/x.docx", "PK\x03\x04", FileFormat::docx},
      {"odt_by_mimetype", "/a/x.zip", package("application/vnd.oasis.opendocument.text"), FileFormat::odt},
      {"odt_template_counts_as_odt", "/a/x.bin",
       package("application/vnd.oasis.opendocument.text-template"), FileFormat::odt},
      {"ods_by_mimetype", "/a/x", package("application/vnd.oasis.opendocument.spreadsheet"), FileFormat::ods},
      {"odp_by_mimetype", "/a/x.docx", package("application/vnd.oasis.opendocument.presentation"), FileFormat::odp},
      {"docx_by_entry", "/a/x.xlsx", docx, FileFormat::docx},
      {"xlsx_by_entry", "/a/x", package("", "xl/workbook.xml"), FileFormat::xlsx},
      {"pptx_by_entry", "/a/x", package("", "ppt/presentation.xml"), FileFormat::pptx},
      {"unknown_mimetype_then_entries", "/a/x", package("text/plain", "word/document.xml"), FileFormat::docx},
      // Part names compare without regard to case, as the packages' readers find them.
      {"entry_names_case_insensitive", "/a/x.zip", package("", "Word/Document.xml"), FileFormat::docx},
      {"unknown_package_uses_extension", "/a/x.ods", package("", "other.xml"), FileFormat::ods},
      {"package_over_entry_limit_uses_extension", "/a/x.txt",
       stored_zip({{"word/document.xml", "x"}}, 70'000'000), FileFormat::plainText},
      {"extension_case_ignored", "/a/X.DOCX", "not a package", FileFormat::docx},
      {"markdown", "notes.md", "# a", FileFormat::markdown},
      {"tsv", "t.tsv", "a\tb", FileFormat::tsv},
      {"htm", "p.htm", "<p>", FileFormat::html},
      {"unknown_extension", "/a/x.zip", "data", std::nullopt},
      {"no_extension", "/a/Makefile", "all:", std::nullopt},
      {"leading_dot_only", "/a/.csv", "a,b", std::nullopt},
      {"trailing_dot", "/a/x.", "a,b", std::nullopt},
      {"dots_before_extension", "/a/..csv", "a,b", FileFormat::csv},
      {"directory_like_path", "/a/b.csv/", "a,b", FileFormat::csv},
      {"dot_dot_component", "/a/..", "a,b", std::nullopt},
      {"invalid_utf8_name", "/a/x\xFF.csv", "a,b", std::nullopt},
  };
  for (const DetectCase& c : cases) {
    EXPECT_EQ(detect_format(c.path, c.bytes), c.expected) << c.name;
  }
}

TEST(DetectFormat, DamagedArchivesNeverFail) {
  const std::string good = package("application/vnd.oasis.opendocument.text");
  for (std::size_t cut = 4; cut < good.size(); ++cut) {
    auto format = detect_format("/a/x.md", good.substr(0, cut));
    EXPECT_TRUE(format == FileFormat::markdown) << cut;
  }
}

// Detection opens the package like the readers do: compressed entries count, and a package
// that breaks a rule of the reader leaves the decision to the extension.
TEST(DetectFormat, PackagesOpenLikeTheReadersOpenThem) {
  velmora_zipxml::ZipBuilder odt;
  ASSERT_TRUE(odt.set_stored_first("mimetype", "application/vnd.oasis.opendocument.presentation").ok());
  velmora_zipxml::ZipBuilder deflated_mimetype;
  ASSERT_TRUE(deflated_mimetype.add_utf8("mimetype", "application/vnd.oasis.opendocument.spreadsheet").ok());
  velmora_zipxml::ZipBuilder backslashes;
  ASSERT_TRUE(backslashes.add_utf8("xl\\workbook.xml", "<workbook/>").ok());
  std::string bad_checksum = package("application/vnd.oasis.opendocument.text");
  bad_checksum[30 + 8] ^= 1;  // one bit of the stored "mimetype" text
  const std::string unsafe = stored_zip({{"../word/document.xml", "<w/>"}});
  const DetectCase cases[] = {
      {"stored first mimetype", "/a/x.bin", std::move(odt).finish().value(), FileFormat::odp},
      {"deflated mimetype", "/a/x.bin", std::move(deflated_mimetype).finish().value(), FileFormat::ods},
      {"names normalised on opening", "/a/x.bin", std::move(backslashes).finish().value(), FileFormat::xlsx},
      {"checksum mismatch uses extension", "/a/x.md", bad_checksum, FileFormat::markdown},
      {"unsafe entry name uses extension", "/a/x.csv", unsafe, FileFormat::csv},
  };
  for (const DetectCase& c : cases) {
    EXPECT_EQ(detect_format(c.path, c.bytes), c.expected) << c.name;
  }
}

TEST(FileNameOf, OrdinaryLastComponentOnly) {
  EXPECT_EQ(file_name_of("/home/u/Belge 1.docx"), "Belge 1.docx");
  EXPECT_EQ(file_name_of("rel.txt"), "rel.txt");
  EXPECT_EQ(file_name_of("/"), std::nullopt);
  EXPECT_EQ(file_name_of(""), std::nullopt);
  EXPECT_EQ(file_name_of("/a/."), std::nullopt);
}

}  // namespace
}  // namespace velmora_core::detect
