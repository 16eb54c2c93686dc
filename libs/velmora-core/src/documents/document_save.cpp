#include "velmora/core/document_service.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>

#include "documents/format_tables.h"
#include "documents/saved_result.h"
#include "velmora/core/atomic_io.h"
#include "velmora/core/csv_io.h"
#include "velmora/core/html_io.h"
#include "velmora/core/markdown.h"
#include "velmora/json/base64.h"
#include "velmora/json/rfc3339.h"
#include "velmora/json/whitespace.h"

namespace velmora_core::service {
namespace {

using velmora_model::common::document_kind_variant_name;
using velmora_model::common::DocumentKind;
using velmora_model::common::file_format_variant_name;
namespace model_writer = velmora_model::writer;
namespace model_calc = velmora_model::calc;
namespace model_slides = velmora_model::slides;
namespace model_pdf = velmora_model::pdf;

CoreError mismatch(DocumentKind kind, FileFormat format) {
  std::string text(document_kind_variant_name(kind));
  text.append(" belgesi ");
  text.append(file_format_variant_name(format));
  text.append(" formatına kaydedilemez");
  return CoreError::unsupported(std::move(text));
}

// A pair the matrix allows whose writer has not joined the build yet.
CoreError writer_missing(FileFormat format) {
  return CoreError::unsupported("Desteklenmeyen dosya formatı: " +
                                std::string(file_format_variant_name(format)));
}

// The formats each kind can be written as, besides pdf, which every kind can.
bool kind_holds_format(DocumentKind kind, FileFormat format) {
  switch (kind) {
    case DocumentKind::writer:
      return format == FileFormat::docx || format == FileFormat::odt ||
             format == FileFormat::markdown || format == FileFormat::plainText ||
             format == FileFormat::html;
    case DocumentKind::calc:
      return format == FileFormat::xlsx || format == FileFormat::ods ||
             format == FileFormat::markdown || format == FileFormat::csv ||
             format == FileFormat::tsv;
    case DocumentKind::slides:
      return format == FileFormat::pptx || format == FileFormat::odp ||
             format == FileFormat::markdown;
    case DocumentKind::pdf:
      return false;
  }
  return false;
}

// The separator of the file the workbook was read from, as the other spreadsheets keep it on Save As.
char csv_separator(const model_calc::Workbook& workbook) {
  const auto& kept = workbook.csv_separator;
  return kept && (*kept == ";" || *kept == "\t") ? kept->front() : ',';
}

// Markdown and plain text share these bytes: each block's Markdown and one line feed.
std::string block_markdown(const model_writer::WriterDocument& doc) {
  std::string out;
  for (const auto& block : doc.blocks) {
    markdown::write_block_md(block, out);
    out.push_back('\n');
  }
  return out;
}

CoreResult<std::string> serialize_text(FileFormat format, const OfficeDocument& document) {
  const auto& payload = document.payload;
  if (const auto* doc = std::get_if<model_writer::WriterDocument>(&payload)) {
    if (format == FileFormat::html) return markdown::writer_to_html(*doc);
    return block_markdown(*doc);
  }
  if (const auto* workbook = std::get_if<model_calc::Workbook>(&payload)) {
    if (format == FileFormat::csv) return csv_io::write_csv_bytes(*workbook, csv_separator(*workbook));
    if (format == FileFormat::tsv) return csv_io::write_csv_bytes(*workbook, '\t');
    return markdown::calc_to_markdown(*workbook);
  }
  return markdown::slides_to_markdown(std::get<model_slides::Presentation>(payload));
}

CoreResult<std::string> stored_pdf_bytes(const model_pdf::PdfDocumentState& state,
                                         const OfficeDocument& document) {
  auto decoded = velmora_json::base64_decode(velmora_json::trim_unicode_whitespace(state.pdf_base64));
  if (!decoded.ok()) {
    return CoreError::unsupported("Geçersiz PDF base64: " + decoded.error().message());
  }
  if (const detail::PdfEmbedder embed = detail::pdf_annotation_embedder()) {
    return embed(std::move(decoded.value()), document);
  }
  return writer_missing(FileFormat::pdf);
}

}  // namespace

CoreResult<std::string> export_to_pdf_bytes(const OfficeDocument& document) {
  if (const auto* state = std::get_if<model_pdf::PdfDocumentState>(&document.payload)) {
    return stored_pdf_bytes(*state, document);
  }
  if (const detail::PdfExporter exporter = detail::pdf_exporter(document.kind())) {
    return exporter(document);
  }
  return writer_missing(FileFormat::pdf);
}

CoreResult<std::string> serialize_document(FileFormat format, const OfficeDocument& document) {
  const DocumentKind kind = document.kind();
  if (format == FileFormat::pdf) return export_to_pdf_bytes(document);
  if (!kind_holds_format(kind, format)) return mismatch(kind, format);
  switch (format) {
    case FileFormat::markdown:
    case FileFormat::plainText:
    case FileFormat::html:
    case FileFormat::csv:
    case FileFormat::tsv:
      return serialize_text(format, document);
    default:
      break;
  }
  if (const detail::PackageWriter writer = detail::package_writer(format)) return writer(document);
  return writer_missing(format);
}

namespace {

CoreResult<SaveDocumentResult> write_bytes(std::string_view path, FileFormat format, CoreResult<std::string> bytes) {
  if (!bytes.ok()) return bytes.error();
  auto written = atomic_io::atomic_write(std::filesystem::path(std::string(path)), bytes.value());
  if (!written.ok()) return written.error();
  return detail::saved_result(path, format, bytes.value().size());
}

}  // namespace

namespace {

// The start of the delimited file a save replaces, decoded, the encoding it is stored in and
// the break that ends its records.
struct ReplacedText {
  csv_io::TextEncoding encoding;
  std::string head;
  std::string_view record_end = "\n";
};

// The first line break outside quotes, where the first record ends.
std::string_view first_record_end(std::string_view text) {
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') quoted = !quoted;
    if (quoted || (text[i] != '\r' && text[i] != '\n')) continue;
    return text.substr(i, 2) == "\r\n" ? "\r\n" : "\n";
  }
  return "\n";
}

std::optional<ReplacedText> replaced_text(std::string_view path) {
  std::ifstream in{std::filesystem::path(std::string(path)), std::ios::binary};
  if (!in) return std::nullopt;
  std::string head(64 * 1024, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(in.gcount()));
  ReplacedText replaced{csv_io::sniff_text_encoding(head), csv_io::decode_smart_text(head).text};
  replaced.record_end = first_record_end(replaced.head);
  return replaced;
}

}  // namespace

// A CSV or TSV saved over a file keeps the file's encoding (its byte-order mark, UTF-16 or
// Windows-1254 or 1252) and its CRLF record ends: the programs that made it read it back that way.
// A CSV saved over a semicolon-separated file stays one: such a file comes from a locale whose
// decimal comma the comma delimiter would break.
CoreResult<SaveDocumentResult> save_document(std::string_view path, FileFormat format,
                                             const OfficeDocument& document) {
  if ((format == FileFormat::csv || format == FileFormat::tsv) && document.kind() == DocumentKind::calc) {
    const auto& workbook = std::get<model_calc::Workbook>(document.payload);
    const auto replaced = replaced_text(path);
    char delimiter = format == FileFormat::tsv ? '\t' : csv_separator(workbook);
    if (format == FileFormat::csv && !workbook.csv_separator && replaced &&
        csv_io::detect_delimiter(replaced->head, false) == ';') {
      delimiter = ';';
    }
    auto bytes = csv_io::write_csv_bytes(workbook, delimiter, replaced ? replaced->record_end : "\n");
    if (bytes.ok() && replaced) bytes = csv_io::encode_text(bytes.value(), replaced->encoding);
    return write_bytes(path, format, std::move(bytes));
  }
  return write_bytes(path, format, serialize_document(format, document));
}

CoreResult<SaveDocumentResult> save_document(std::string_view path, FileFormat format, OfficeDocument&& document) {
  if (format == FileFormat::xlsx && document.kind() == DocumentKind::calc) {
    return write_bytes(path, format, detail::write_xlsx_taking(std::move(document)));
  }
  return save_document(path, format, std::as_const(document));
}

}  // namespace velmora_core::service
