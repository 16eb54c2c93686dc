#include "velmora/core/document_service.h"

#include "documents/file_read.h"
#include "documents/format_tables.h"
#include "documents/package_detect.h"
#include "velmora/core/csv_io.h"
#include "velmora/core/format_detect.h"
#include "velmora/core/html_io.h"
#include "velmora/core/markdown.h"

namespace velmora_core::service {
namespace {

using velmora_model::common::OfficeDocument;

CoreResult<OfficeDocument> read_text_document(FileFormat format, std::string_view bytes,
                                              std::string_view name,
                                              std::vector<std::string>& warnings) {
  csv_io::DecodedText decoded = csv_io::decode_smart_text(bytes);
  if (csv_io::is_windows_1254_label(decoded.label)) warnings.emplace_back(kTextWindows1254Warning);
  if (format == FileFormat::html) {
    return OfficeDocument{html_io::html_to_writer(decoded.text, name)};
  }
  return OfficeDocument{markdown::markdown_to_writer(decoded.text, name)};
}

CoreResult<OfficeDocument> read_document(FileFormat format, std::string_view path,
                                         std::string_view bytes, std::string_view name,
                                         const velmora_zipxml::SafeZipArchive* opened,
                                         std::vector<std::string>& warnings) {
  switch (format) {
    case FileFormat::markdown:
    case FileFormat::plainText:
    case FileFormat::html:
      return read_text_document(format, bytes, name, warnings);
    case FileFormat::csv:
    case FileFormat::tsv: {
      auto read = csv_io::read_csv_workbook(bytes, name, format == FileFormat::tsv);
      if (!read.ok()) return read.error();
      for (std::string& w : read.value().warnings) warnings.push_back(std::move(w));
      return OfficeDocument{std::move(read.value().workbook)};
    }
    default:
      break;
  }
  if (const detail::PackageReader reader = detail::package_reader(format)) {
    return reader(bytes, name, opened);
  }
  return detail::unsupported_file(path);
}

}  // namespace

std::string display_name(std::string_view path, std::string_view fallback) {
  return detect::file_name_of(path).value_or(std::string(fallback));
}

CoreResult<OpenDocumentResult> open_document(std::string_view path) {
  auto bytes = detail::read_file_bytes(path, kMaxFileBytes);
  if (!bytes.ok()) return bytes.error();
  std::string name = display_name(path, "Untitled");
  const detect::detail::Detection detected = detect::detail::detect_keeping_archive(path, bytes.value());
  if (!detected.format) return detail::unsupported_file(path);
  const FileFormat format = *detected.format;

  OpenDocumentResult result;
  auto document = read_document(format, path, bytes.value(), name,
                                detected.archive ? &*detected.archive : nullptr, result.warnings);
  if (!document.ok()) return document.error();
  result.path = std::string(path);
  result.name = std::move(name);
  result.format = format;
  result.document = std::move(document.value());
  return result;
}

}  // namespace velmora_core::service
