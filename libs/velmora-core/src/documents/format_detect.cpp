#include "velmora/core/format_detect.h"

#include "documents/zip_probe.h"
#include "utf8.h"

namespace velmora_core::detect {
namespace {

std::optional<FileFormat> from_package(std::string_view bytes) {
  auto probe = detail::probe_zip(bytes);
  if (!probe) return std::nullopt;
  if (const detail::ZipEntry* mimetype = probe->find("mimetype")) {
    // OpenDocument packages store "mimetype" uncompressed as their first entry.
    if (auto text = probe->stored_bytes(bytes, *mimetype); text && velmora_core::detail::is_valid_utf8(*text)) {
      if (text->find("opendocument.text") != std::string_view::npos) return FileFormat::odt;
      if (text->find("opendocument.spreadsheet") != std::string_view::npos) return FileFormat::ods;
      if (text->find("opendocument.presentation") != std::string_view::npos) return FileFormat::odp;
    }
  }
  if (probe->find("word/document.xml")) return FileFormat::docx;
  if (probe->find("xl/workbook.xml")) return FileFormat::xlsx;
  if (probe->find("ppt/presentation.xml")) return FileFormat::pptx;
  return std::nullopt;
}

}  // namespace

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
  if (bytes.substr(0, 5) == "%PDF-") return FileFormat::pdf;
  if (bytes.substr(0, 4) == std::string_view("PK\x03\x04", 4)) {
    if (auto format = from_package(bytes)) return format;
  }
  auto name = file_name_of(path);
  if (!name) return std::nullopt;
  auto extension = extension_of(*name);
  if (!extension) return std::nullopt;
  return FileFormat::from_extension(*extension);
}

}  // namespace velmora_core::detect
