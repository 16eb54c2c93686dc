// PDF files in the document service: opening builds the viewer's state from the file (its page
// tree, seal lines and annotation line), saving and exporting append the current annotation list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "velmora/core/core_result.h"
#include "velmora/model/common/document_results.h"
#include "velmora/model/common/office_document.h"

namespace velmora_core::service::detail {

// The file's bytes as a pdf document titled `name`: page count, checked seals and the last
// annotation list. A file that cannot be read as PDF (no "%PDF-" header within its first
// kilobyte, damage qpdf cannot repair, no pages) fails with CoreError::Pdf naming the reason.
// A page tree that loops is repaired: the document holds the file rewritten with the pages
// reachable without the loop, and `warnings` says so.
CoreResult<velmora_model::common::OfficeDocument> read_pdf_file(std::string_view bytes,
                                                                std::string_view name,
                                                                std::vector<std::string>& warnings);

// The reply text of opening a pdf file: `result` (its document is replaced) written as
// to_json would write it with the file's pdf document, the base64 text of `bytes` encoded
// straight into its place. Fails and repairs as read_pdf_file does.
CoreResult<std::string> open_pdf_json(velmora_model::ipc::OpenDocumentResult result,
                                      std::string_view bytes);

// The decoded bytes of a pdf document with its annotation list appended.
CoreResult<std::string> embed_pdf_document(std::string bytes,
                                           const velmora_model::common::OfficeDocument& document);

}  // namespace velmora_core::service::detail
