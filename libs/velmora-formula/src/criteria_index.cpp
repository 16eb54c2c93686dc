#include "criteria_index.h"

#include <algorithm>

#include "text_case.h"
#include "velmora/formula/criteria.h"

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

namespace {

void append_equal(const std::vector<std::pair<double, std::uint32_t>>& sorted, double x,
                  std::vector<std::uint32_t>& out) {
  auto it = std::lower_bound(sorted.begin(), sorted.end(), std::pair<double, std::uint32_t>(x - 1e-9, 0));
  for (; it != sorted.end() && it->first <= x + 1e-9; ++it) {
    if (std::abs(it->first - x) < 1e-9) out.push_back(it->second);
  }
}

}  // namespace

std::vector<std::uint32_t> positions_equal_to(const CriteriaIndex& index, double x) {
  std::vector<std::uint32_t> out;
  append_equal(index.numbers, x, out);
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::uint32_t> positions_reading_as(const CriteriaIndex& index, double x) {
  if (!index.number_texts) {
    std::vector<std::pair<double, std::uint32_t>> found;
    for (const auto& [text, positions] : index.texts) {
      if (auto n = typed_number(text)) {
        for (std::uint32_t p : positions) found.emplace_back(*n, p);
      }
    }
    std::sort(found.begin(), found.end());
    index.number_texts = std::move(found);
  }
  std::vector<std::uint32_t> out;
  append_equal(index.numbers, x, out);
  append_equal(*index.number_texts, x, out);
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace velmora_formula::functions
