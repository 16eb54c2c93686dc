#include "documents/format_tables.h"

#include "documents/pdf_documents.h"
#include "velmora/ooxml/docx_reader.h"
#include "velmora/ooxml/docx_writer.h"
#include "velmora/odf/odp.h"
#include "velmora/ooxml/pptx_reader.h"
#include "velmora/ooxml/pptx_writer.h"
#include "velmora/odf/ods.h"
#include "velmora/odf/odt.h"
#include "velmora/ooxml/xlsx_reader.h"
#include "velmora/ooxml/xlsx_writer.h"
#include "velmora/pdf/export/exports.h"

namespace velmora_core::service::detail {
namespace {

CoreError ooxml_failure(const velmora_ooxml::OoxmlError& e) { return {CoreError::Kind::Ooxml, e.message()}; }

CoreResult<OfficeDocument> read_docx_file(std::string_view bytes, std::string_view,
                                          const velmora_zipxml::SafeZipArchive* opened, std::vector<std::string>& warnings) {
  auto doc = opened ? velmora_ooxml::docx::read_docx_archive(*opened, &warnings)
                    : velmora_ooxml::docx::read_docx(bytes, &warnings);
  if (!doc.ok()) return ooxml_failure(doc.error());
  return OfficeDocument{std::move(doc.value())};
}

CoreResult<std::string> write_docx_file(const OfficeDocument& document) {
  auto bytes = velmora_ooxml::docx::write_docx(std::get<velmora_model::writer::WriterDocument>(document.payload));
  if (!bytes.ok()) return ooxml_failure(bytes.error());
  return std::move(bytes.value());
}

CoreResult<OfficeDocument> read_pptx_file(std::string_view bytes, std::string_view,
                                          const velmora_zipxml::SafeZipArchive* opened, std::vector<std::string>& warnings) {
  auto deck = opened ? velmora_ooxml::pptx::read_pptx_archive(*opened, &warnings)
                     : velmora_ooxml::pptx::read_pptx(bytes, &warnings);
  if (!deck.ok()) return ooxml_failure(deck.error());
  return OfficeDocument{std::move(deck.value())};
}

CoreResult<std::string> write_pptx_file(const OfficeDocument& document) {
  auto bytes = velmora_ooxml::pptx::write_pptx(std::get<velmora_model::slides::Presentation>(document.payload));
  if (!bytes.ok()) return ooxml_failure(bytes.error());
  return std::move(bytes.value());
}

CoreError odf_failure(const velmora_odf::OdfError& e) { return {CoreError::Kind::Odf, e.message()}; }

CoreResult<OfficeDocument> read_ods_file(std::string_view bytes, std::string_view,
                                         const velmora_zipxml::SafeZipArchive* opened,
                                         std::vector<std::string>& warnings) {
  auto book = opened ? velmora_odf::ods::read_ods_archive(*opened, &warnings)
                     : velmora_odf::ods::read_ods(bytes, &warnings);
  if (!book.ok()) return odf_failure(book.error());
  return OfficeDocument{std::move(book.value())};
}

CoreResult<std::string> write_ods_file(const OfficeDocument& document) {
  auto bytes = velmora_odf::ods::write_ods(std::get<velmora_model::calc::Workbook>(document.payload));
  if (!bytes.ok()) return odf_failure(bytes.error());
  return std::move(bytes.value());
}

CoreResult<OfficeDocument> read_odt_file(std::string_view bytes, std::string_view,
                                         const velmora_zipxml::SafeZipArchive* opened, std::vector<std::string>& warnings) {
  auto doc = opened ? velmora_odf::odt::read_odt_archive(*opened, &warnings)
                    : velmora_odf::odt::read_odt(bytes, &warnings);
  if (!doc.ok()) return odf_failure(doc.error());
  return OfficeDocument{std::move(doc.value())};
}

CoreResult<std::string> write_odt_file(const OfficeDocument& document) {
  auto bytes = velmora_odf::odt::write_odt(std::get<velmora_model::writer::WriterDocument>(document.payload));
  if (!bytes.ok()) return odf_failure(bytes.error());
  return std::move(bytes.value());
}

CoreResult<OfficeDocument> read_odp_file(std::string_view bytes, std::string_view,
                                         const velmora_zipxml::SafeZipArchive* opened, std::vector<std::string>& warnings) {
  auto deck = opened ? velmora_odf::odp::read_odp_archive(*opened, &warnings) : velmora_odf::odp::read_odp(bytes, &warnings);
  if (!deck.ok()) return odf_failure(deck.error());
  return OfficeDocument{std::move(deck.value())};
}

CoreResult<std::string> write_odp_file(const OfficeDocument& document) {
  auto bytes = velmora_odf::odp::write_odp(std::get<velmora_model::slides::Presentation>(document.payload));
  if (!bytes.ok()) return odf_failure(bytes.error());
  return std::move(bytes.value());
}

CoreResult<OfficeDocument> read_xlsx_file(std::string_view bytes, std::string_view,
                                          const velmora_zipxml::SafeZipArchive* opened,
                                          std::vector<std::string>& warnings) {
  auto book = opened ? velmora_ooxml::xlsx::read_xlsx(*opened, &warnings)
                     : velmora_ooxml::xlsx::read_xlsx(bytes, &warnings);
  if (!book.ok()) return ooxml_failure(book.error());
  return OfficeDocument{std::move(book.value())};
}

CoreResult<std::string> write_xlsx_file(const OfficeDocument& document) {
  auto bytes = velmora_ooxml::xlsx::write_xlsx(std::get<velmora_model::calc::Workbook>(document.payload));
  if (!bytes.ok()) return ooxml_failure(bytes.error());
  return std::move(bytes.value());
}

}  // namespace

CoreResult<std::string> write_xlsx_taking(OfficeDocument&& document) {
  auto bytes = velmora_ooxml::xlsx::write_xlsx(std::get<velmora_model::calc::Workbook>(std::move(document.payload)));
  if (!bytes.ok()) return ooxml_failure(bytes.error());
  return std::move(bytes.value());
}

// The package and PDF libraries register here as they arrive.
PackageReader package_reader(FileFormat format) {
  if (format == FileFormat::docx) return read_docx_file;
  if (format == FileFormat::ods) return read_ods_file;
  if (format == FileFormat::odt) return read_odt_file;
  if (format == FileFormat::odp) return read_odp_file;
  if (format == FileFormat::xlsx) return read_xlsx_file;
  if (format == FileFormat::pptx) return read_pptx_file;
  if (format == FileFormat::pdf) {
    return [](std::string_view bytes, std::string_view name, const velmora_zipxml::SafeZipArchive*,
              std::vector<std::string>& warnings) {
      return read_pdf_file(bytes, name, warnings);
    };
  }
  return nullptr;
}
PackageWriter package_writer(FileFormat format) {
  if (format == FileFormat::docx) return write_docx_file;
  if (format == FileFormat::ods) return write_ods_file;
  if (format == FileFormat::odt) return write_odt_file;
  if (format == FileFormat::odp) return write_odp_file;
  if (format == FileFormat::pptx) return write_pptx_file;
  if (format == FileFormat::xlsx) return write_xlsx_file;
  return nullptr;
}

PdfExporter pdf_exporter(DocumentKind kind) {
  switch (kind) {
    case DocumentKind::writer:
      return [](const OfficeDocument& d) -> CoreResult<std::string> {
        return velmora_pdf::exports::export_writer_to_pdf(std::get<velmora_model::writer::WriterDocument>(d.payload));
      };
    case DocumentKind::calc:
      return [](const OfficeDocument& d) -> CoreResult<std::string> {
        return velmora_pdf::exports::export_calc_to_pdf(std::get<velmora_model::calc::Workbook>(d.payload));
      };
    case DocumentKind::slides:
      return [](const OfficeDocument& d) -> CoreResult<std::string> {
        return velmora_pdf::exports::export_slides_to_pdf(std::get<velmora_model::slides::Presentation>(d.payload));
      };
    case DocumentKind::pdf:
      break;
  }
  return nullptr;
}

PdfEmbedder pdf_annotation_embedder() { return embed_pdf_document; }

CoreError unsupported_file(std::string_view path) {
  return CoreError::unsupported("Desteklenmeyen dosya formatı: " + std::string(path));
}

}  // namespace velmora_core::service::detail
