#include "criteria_index.h"

#include <algorithm>

#include "text_case.h"

namespace velmora_formula::functions {

CriteriaIndex build_criteria_index(const RangeBlock& block) {
  CriteriaIndex index;
  std::uint32_t pos = 0;
  for (std::uint32_t r = 0; r < block.rows(); ++r) {
    const CellValue* row = block.row(r);
    for (std::uint32_t c = 0; c < block.cols(); ++c, ++pos) {
      const CellValue& v = row[c];
      if (v.is_number()) {
        index.numbers.emplace_back(v.number(), pos);
      } else if (v.is_text() && !v.text().empty()) {
        index.texts[detail::lower_text(v.text())].push_back(pos);
      }
    }
  }
  std::sort(index.numbers.begin(), index.numbers.end());
  return index;
}

std::vector<std::uint32_t> positions_equal_to(const CriteriaIndex& index, double x) {
  std::vector<std::uint32_t> out;
  auto it = std::lower_bound(index.numbers.begin(), index.numbers.end(),
                             std::pair<double, std::uint32_t>(x - 1e-9, 0));
  for (; it != index.numbers.end() && it->first <= x + 1e-9; ++it) {
    if (std::abs(it->first - x) < 1e-9) out.push_back(it->second);
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace velmora_formula::functions
