/*
 * Maps file extensions to a FileFormat, and a FileFormat to its two sorts of name. The extension
 * lookup scans a small table in which several spellings may share a format, while both name
 * lookups index an array with the numeric value of the enum.
 */
#include "velmora/model/common/file_format.h"

#include <array>
#include <string>

namespace velmora_model::common {
namespace {

// The order must follow FileFormat::Value, because the numeric value is the index. An entry left
// out at the end would still compile and read as an empty name.
constexpr std::array<std::string_view, FileFormat::kCount> kVariantNames = {
    "Docx", "Odt", "Xlsx", "Ods", "Pptx", "Odp",
    "Pdf", "Markdown", "Csv", "Tsv", "Html", "PlainText"};

struct ExtensionRow {
  std::string_view extension;
  FileFormat::Value format;
};

constexpr std::array<ExtensionRow, 15> kExtensions = {{
    {"docx", FileFormat::docx}, {"odt", FileFormat::odt},
    {"xlsx", FileFormat::xlsx}, {"ods", FileFormat::ods},
    {"pptx", FileFormat::pptx}, {"odp", FileFormat::odp},
    {"pdf", FileFormat::pdf},   {"md", FileFormat::markdown},
    {"markdown", FileFormat::markdown}, {"csv", FileFormat::csv},
    {"tsv", FileFormat::tsv},   {"htm", FileFormat::html},
    {"html", FileFormat::html}, {"txt", FileFormat::plainText},
    {"text", FileFormat::plainText},
}};

}  // namespace

// Strips leading dots and lowers ASCII letters only, so "..DOCX" is looked up as "docx". Inner
// dots stay, so a whole name such as "a.docx" finds nothing.
std::optional<FileFormat> FileFormat::from_extension(std::string_view extension) {
  while (!extension.empty() && extension.front() == '.') extension.remove_prefix(1);
  if (extension.empty()) return std::nullopt;
  std::string lowered(extension);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (const ExtensionRow& row : kExtensions) {
    if (row.extension == lowered) return FileFormat(row.format);
  }
  return std::nullopt;
}

std::string_view file_format_name(FileFormat format) {
  return kFileFormatNames[static_cast<std::size_t>(format.operator FileFormat::Value())];
}

std::string_view file_format_variant_name(FileFormat format) {
  return kVariantNames[static_cast<std::size_t>(format.operator FileFormat::Value())];
}

}  // namespace velmora_model::common
