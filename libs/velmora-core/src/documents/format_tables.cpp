#include "documents/format_tables.h"

namespace velmora_core::service::detail {

// The package and PDF libraries register here as they arrive.
PackageReader package_reader(FileFormat) { return nullptr; }
PackageWriter package_writer(FileFormat) { return nullptr; }
PdfExporter pdf_exporter(DocumentKind) { return nullptr; }
PdfEmbedder pdf_annotation_embedder() { return nullptr; }

CoreError unsupported_file(std::string_view path) {
  return CoreError::unsupported("Desteklenmeyen dosya formatı: " + std::string(path));
}

}  // namespace velmora_core::service::detail
