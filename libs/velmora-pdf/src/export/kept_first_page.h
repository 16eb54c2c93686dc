// The first page's own header and footer a read file keeps among its parts: a docx section's
// "different first page" (an odt's first page style is kept the same way).
#pragma once

#include <vector>

#include "velmora/model/common/passthrough_part.h"
#include "velmora/model/writer/writer_block.h"

namespace velmora_pdf::exports::detail {

// Set where the first page shows its own: what it shows instead of the document's (blank where
// the file gives the first page none).
struct FirstPageLook {
  bool own = false;
  velmora_model::writer::HeaderFooter header;
  velmora_model::writer::HeaderFooter footer;
};
FirstPageLook kept_first_page(const std::vector<velmora_model::common::PassthroughPart>& parts);

}  // namespace velmora_pdf::exports::detail
