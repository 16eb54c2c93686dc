#include "velmora/core/format_detect.h"

#include "documents/package_detect.h"
#include "utf8.h"
#include "velmora/pdf/sign/sign.h"

namespace velmora_core::detect {
namespace {

using velmora_zipxml::SafeZipArchive;

std::optional<FileFormat> from_entries(const SafeZipArchive& archive) {
  if (auto mimetype = archive.get_utf8("mimetype"); mimetype.ok() && mimetype.value()) {
    const std::string& text = **mimetype;
    // Containment, so that the template and master variants count as their base type.
    if (text.find("opendocument.text") != std::string::npos) return FileFormat::odt;
    if (text.find("opendocument.spreadsheet") != std::string::npos) return FileFormat::ods;
    if (text.find("opendocument.presentation") != std::string::npos) return FileFormat::odp;
  }
  if (archive.get_bytes("word/document.xml")) return FileFormat::docx;
  if (archive.get_bytes("xl/workbook.xml")) return FileFormat::xlsx;
  if (archive.get_bytes("ppt/presentation.xml")) return FileFormat::pptx;
  return std::nullopt;
}

std::optional<FileFormat> from_extension(std::string_view path) {
  auto name = file_name_of(path);
  if (!name) return std::nullopt;
  auto extension = extension_of(*name);
  if (!extension) return std::nullopt;
  return FileFormat::from_extension(*extension);
}

}  // namespace

namespace detail {

Detection detect_keeping_archive(std::string_view path, std::string_view bytes) {
  if (bytes.substr(0, 5) == "%PDF-") return {FileFormat::pdf, std::nullopt};
  if (bytes.substr(0, 4) == std::string_view("PK\x03\x04", 4)) {
    // The same limits as the package readers; a package that does not open under them
    // leaves the decision to the extension, and the reader then reports the damage.
    auto archive = SafeZipArchive::from_bytes_with_limits(bytes, velmora_zipxml::ZipLimits{});
    if (archive.ok()) {
      if (auto format = from_entries(*archive)) return {format, std::move(archive).value()};
    }
  }
  if (auto format = from_extension(path)) return {format, std::nullopt};
  // A PDF behind a few stray bytes, which readers accept, when the name says nothing else.
  if (velmora_pdf::sign::pdf_header_offset(bytes)) return {FileFormat::pdf, std::nullopt};
  return {std::nullopt, std::nullopt};
}

}  // namespace detail

std::optional<std::string> file_name_of(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const std::size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (name.empty() || name == "." || name == ".." || !velmora_core::detail::is_valid_utf8(name)) {
    return std::nullopt;
  }
  return std::string(name);
}

std::optional<std::string_view> extension_of(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  return name.substr(dot + 1);
}

std::optional<FileFormat> detect_format(std::string_view path, std::string_view bytes) {
  return detail::detect_keeping_archive(path, bytes).format;
}

}  // namespace velmora_core::detect
