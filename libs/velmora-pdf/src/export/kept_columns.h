// The columns a read docx gives each of its sections, where their widths or the gap between them
// are its own, kept among its parts.
#pragma once

#include <vector>

#include "velmora/model/common/passthrough_part.h"

namespace velmora_pdf::exports::detail {

// One section's columns: each one's width and the gap after it, in points (the last gap is 0).
// Empty where the file leaves them to the count alone.
struct KeptColumns {
  std::vector<double> widths_pt;
  std::vector<double> gaps_pt;
};
// Every section's, in order; empty when the file kept no section properties.
std::vector<KeptColumns> kept_columns(const std::vector<velmora_model::common::PassthroughPart>& parts);

}  // namespace velmora_pdf::exports::detail
