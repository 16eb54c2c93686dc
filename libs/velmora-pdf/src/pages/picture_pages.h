// Blank and picture pages are drawn on the page canvas into one helper file, whose pages are
// then copied like any other source's.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "velmora/pdf/pages/rebuild.h"

namespace velmora_pdf::pages::detail {

using DrawnPage = std::variant<BlankPage, PicturePage>;

// One page per entry, in order. `positions[i]` is the 1-based place of entry i in the request,
// used only in messages. A picture that cannot be decoded fails.
PdfResult<std::string> draw_pages(const std::vector<DrawnPage>& pages, const std::vector<std::size_t>& positions);

}  // namespace velmora_pdf::pages::detail
