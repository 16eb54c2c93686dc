#include <algorithm>

#include "velmora/formula/number_format.h"

namespace velmora_formula::number_format {

std::optional<std::string> narrow_general(double value, const NumberFormat* format, std::string_view shown,
                                          const std::function<bool(std::string_view)>& fits,
                                          velmora_model::calc::FormulaLocale locale) {
  if (format && !format->is_general()) return std::nullopt;
  for (int width = std::min<int>(static_cast<int>(shown.size()), kGeneralWidth) - 1; width >= 1; --width) {
    std::string narrower = local_general(value, locale, width);
    if (static_cast<int>(narrower.size()) <= width && fits(narrower)) return narrower;
  }
  return std::nullopt;
}

}  // namespace velmora_formula::number_format
