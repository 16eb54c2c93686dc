#include "criteria_index.h"

#include <algorithm>
#include <cmath>

#include "text_case.h"
#include "velmora/formula/criteria.h"

namespace velmora_formula::functions {

namespace {

template <class Visit>
void for_each_in_lane(const RangeBlock& block, const IndexLane& lane, Visit&& visit) {
  const auto [begin, end, stride] = lane;
  const std::size_t cols = block.cols();
  for (std::size_t p = begin; p < end; p += stride) {
    visit(block.row(static_cast<std::uint32_t>(p / cols))[p % cols], static_cast<std::uint32_t>(p));
  }
}

void append_equal(const CriteriaIndex::Numbers& sorted, double x, std::vector<std::uint32_t>& out) {
  // Every number equal to x lies well within this window.
  const double slack = std::abs(x) * 1e-14;
  auto it = std::lower_bound(sorted.begin(), sorted.end(), std::pair<double, std::uint32_t>(x - slack, 0));
  for (; it != sorted.end() && it->first <= x + slack; ++it) {
    if (numbers_equal(it->first, x)) out.push_back(it->second);
  }
}

}  // namespace

const CriteriaIndex::Numbers& CriteriaIndex::numbers() const {
  if (!numbers_) {
    Numbers found;
    for_each_in_lane(*block_, lane_, [&](const CellValue& v, std::uint32_t p) {
      if (v.is_number()) found.emplace_back(v.number(), p);
    });
    std::sort(found.begin(), found.end());
    numbers_ = std::move(found);
  }
  return *numbers_;
}

const CriteriaIndex::Texts& CriteriaIndex::texts() const {
  if (!texts_) {
    Texts found;
    for_each_in_lane(*block_, lane_, [&](const CellValue& v, std::uint32_t p) {
      if (v.is_text() && !v.text().empty()) found[detail::lower_text(v.text())].push_back(p);
    });
    texts_ = std::move(found);
  }
  return *texts_;
}

const CriteriaIndex::Numbers& CriteriaIndex::number_texts() const {
  if (!number_texts_) {
    Numbers found;
    for (const auto& [text, positions] : texts()) {
      if (auto n = typed_number(text)) {
        for (std::uint32_t p : positions) found.emplace_back(*n, p);
      }
    }
    std::sort(found.begin(), found.end());
    number_texts_ = std::move(found);
  }
  return *number_texts_;
}

const CriteriaIndex& criteria_index(const RangeBlock& block, const IndexLane& lane) {
  auto& lanes = block.criteria_indexes().lanes;
  if (auto it = lanes.find(lane); it != lanes.end()) return it->second;
  return lanes.try_emplace(lane, block, lane).first->second;
}

const CriteriaIndex& criteria_index(const RangeBlock& block) {
  return criteria_index(block, {0, std::size_t{block.rows()} * block.cols(), 1});
}

std::vector<std::uint32_t> positions_equal_to(const CriteriaIndex& index, double x) {
  std::vector<std::uint32_t> out;
  append_equal(index.numbers(), x, out);
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::uint32_t> positions_reading_as(const CriteriaIndex& index, double x) {
  std::vector<std::uint32_t> out;
  append_equal(index.numbers(), x, out);
  append_equal(index.number_texts(), x, out);
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace velmora_formula::functions
