#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace velmora_model::common {

// The format of a file on disk. A class around the enumeration so that it can
// carry from_extension; `FileFormat::xlsx` and `switch (format)` work as with a
// plain enumeration.
class FileFormat {
 public:
  enum Value : std::uint8_t {
    docx, odt, xlsx, ods, pptx, odp, pdf, markdown, csv, tsv, html, plainText
  };
  static constexpr int kCount = 12;

  constexpr FileFormat() = default;
  constexpr FileFormat(Value value) : value_(value) {}  // NOLINT: implicit on purpose
  constexpr operator Value() const { return value_; }   // NOLINT

  // Maps a file extension (leading dots ignored, ASCII case ignored) to a
  // format; unknown or empty extensions give nothing.
  static std::optional<FileFormat> from_extension(std::string_view extension);

 private:
  Value value_ = docx;
};

// JSON names in index order.
inline constexpr std::array<std::string_view, FileFormat::kCount> kFileFormatNames = {
    "docx", "odt", "xlsx", "ods", "pptx", "odp", "pdf", "markdown", "csv", "tsv", "html", "plainText"};

// JSON name ("docx" … "plainText").
std::string_view file_format_name(FileFormat format);
// Name used in messages ("Docx" … "PlainText").
std::string_view file_format_variant_name(FileFormat format);

}  // namespace velmora_model::common
