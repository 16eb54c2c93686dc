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
  return "a4";
}

void sanitize_page_setup(PageSetup& setup) {
  const PageSetup defaults;
  keep_finite(setup.widthPt, defaults.widthPt);
  keep_finite(setup.heightPt, defaults.heightPt);
  keep_finite(setup.margins.topPt, defaults.margins.topPt);
  keep_finite(setup.margins.bottomPt, defaults.margins.bottomPt);
  keep_finite(setup.margins.leftPt, defaults.margins.leftPt);
  keep_finite(setup.margins.rightPt, defaults.margins.rightPt);
}

}  // namespace velmora_model::common
