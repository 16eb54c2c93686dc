// Cell links between ods and the model: a place in the workbook is "#Sheet1.A1" in the file
// and "#Sheet1!A1" in the model; addresses are the same in both.
#pragma once

#include <string>
#include <string_view>

namespace velmora_odf::ods::detail {

std::string link_from_ods(std::string_view href);
std::string link_to_ods(std::string_view target);

// The inside of a cell's paragraphs (as "a</text:p><text:p>b") with each paragraph's text
// inside a link to `target`, showing `tip` under the pointer when not empty.
std::string linked_paragraphs(std::string_view paragraphs, std::string_view target, std::string_view tip = {});

}  // namespace velmora_odf::ods::detail
