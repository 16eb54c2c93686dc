/*
 * Names the page size kinds and replaces page measures that are NaN or infinite with the defaults.
 */
#include "velmora/model/common/page_setup.h"

#include <cmath>

namespace velmora_model::common {
namespace {

void keep_finite(double& value, double fallback) {
  if (!std::isfinite(value)) value = fallback;
}

}  // namespace

std::string_view page_size_kind_name(PageSizeKind kind) {
  switch (kind) {
    case PageSizeKind::a4: return "a4";
    case PageSizeKind::letter: return "letter";
    case PageSizeKind::a5: return "a5";
    case PageSizeKind::custom: return "custom";
  }
  // Reached only by a value outside the enumerators handled above.
  return "a4";
}

// Judges each measure alone, so one bad margin leaves the others as they were. Finite values stay,
// whatever their size.
void sanitize_page_setup(PageSetup& setup) {
  const PageSetup defaults;
  keep_finite(setup.width_pt, defaults.width_pt);
  keep_finite(setup.height_pt, defaults.height_pt);
  keep_finite(setup.margins.top_pt, defaults.margins.top_pt);
  keep_finite(setup.margins.bottom_pt, defaults.margins.bottom_pt);
  keep_finite(setup.margins.left_pt, defaults.margins.left_pt);
  keep_finite(setup.margins.right_pt, defaults.margins.right_pt);
}

}  // namespace velmora_model::common
