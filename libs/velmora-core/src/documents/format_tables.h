// Where the readers and writers of the package formats and PDF join the document service.
// Each table answers nothing for a format whose library is not part of the build yet; the
// service then refuses the file as an unsupported format.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "velmora/core/core_result.h"
#include "velmora/model/common/file_format.h"
#include "velmora/model/common/office_document.h"
#include "velmora/zipxml/safe_zip.h"

namespace velmora_core::service::detail {

using velmora_model::common::DocumentKind;
using velmora_model::common::FileFormat;
using velmora_model::common::OfficeDocument;

// docx, odt, xlsx, ods, pptx, odp and pdf: the file's bytes and name to a document; the
// reader's failure already wrapped as CoreError::Ooxml, ::Odf or ::Pdf, and what it opened
// otherwise than the file holds it appended to `warnings`. `opened` is the package that
// format detection already opened under the package limits (the package readers then read it
// instead of inflating the bytes again); null when the extension decided the format.
using PackageReader = CoreResult<OfficeDocument> (*)(std::string_view bytes, std::string_view name,
                                                     const velmora_zipxml::SafeZipArchive* opened,
                                                     std::vector<std::string>& warnings);
PackageReader package_reader(FileFormat format);

// docx, odt, xlsx, ods, pptx and odp: a document of the matching kind to the file's bytes.
using PackageWriter = CoreResult<std::string> (*)(const OfficeDocument& document);
PackageWriter package_writer(FileFormat format);
// write_xlsx of a workbook document the caller gives up.
CoreResult<std::string> write_xlsx_taking(OfficeDocument&& document);

// Writer, calc and slides documents as PDF bytes; a pdf document's decoded bytes with its
// annotation list embedded.
using PdfExporter = CoreResult<std::string> (*)(const OfficeDocument& document);
PdfExporter pdf_exporter(DocumentKind kind);
using PdfEmbedder = CoreResult<std::string> (*)(std::string bytes, const OfficeDocument& document);
PdfEmbedder pdf_annotation_embedder();

// "Desteklenmeyen dosya formatı: {}" around the path, as given.
CoreError unsupported_file(std::string_view path);

}  // namespace velmora_core::service::detail
