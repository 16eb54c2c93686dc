#include "velmora/model/common/file_format.h"

#include <gtest/gtest.h>

#include <optional>

namespace velmora_model::common {
namespace {

TEST(FromExtension, Table) {
  const std::optional<FileFormat> none;
  const std::pair<const char*, std::optional<FileFormat>> cases[] = {
      {"docx", FileFormat::docx},   {"odt", FileFormat::odt},       {"xlsx", FileFormat::xlsx},
      {"ods", FileFormat::ods},     {"pptx", FileFormat::pptx},     {"odp", FileFormat::odp},
      {"pdf", FileFormat::pdf},     {"md", FileFormat::markdown},   {"markdown", FileFormat::markdown},
      {"csv", FileFormat::csv},     {"tsv", FileFormat::tsv},       {"htm", FileFormat::html},
      {"html", FileFormat::html},   {"txt", FileFormat::plainText}, {"text", FileFormat::plainText},
      {"XLSX", FileFormat::xlsx},   {".Xlsx", FileFormat::xlsx},    {"..xlsx", FileFormat::xlsx},
      {"MD", FileFormat::markdown}, {"Markdown", FileFormat::markdown},
      {"HTM", FileFormat::html},    {"TEXT", FileFormat::plainText},
      {"", none},     {".", none},      {"...", none},   {"x.lsx", none}, {"xlsx.", none},
      {" pdf", none}, {"xls", none},    {"doc", none},   {"ppt", none},   {"xlsm", none},
      {"rtf", none},  {"json", none},   {"xml", none},   {"plainText", none},
      {"\xC3\x96" "DS", none},  // a letter outside ASCII never matches
  };
  for (const auto& [ext, expected] : cases) {
    EXPECT_EQ(FileFormat::from_extension(ext), expected) << "[" << ext << "]";
  }
}

}  // namespace
}  // namespace velmora_model::common
