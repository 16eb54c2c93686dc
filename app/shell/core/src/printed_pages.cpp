#include "velmora/shell/printed_pages.h"

#include <algorithm>

namespace velmora_lib {

std::vector<std::uint32_t> printed_page_order(std::uint32_t page_count, const PrintChoice& choice) {
  std::vector<bool> chosen(page_count, choice.ranges.empty());
  for (auto [start, end] : choice.ranges) {
    const long long last = end < 0 ? static_cast<long long>(page_count) - 1 : std::min<long long>(end, page_count - 1LL);
    for (long long p = std::max(start, 0); p <= last; ++p) chosen[static_cast<std::size_t>(p)] = true;
  }
  std::vector<std::uint32_t> run;
  for (std::uint32_t p = 0; p < page_count; ++p)
    if (chosen[p]) run.push_back(p + 1);
  if (choice.sheets != PrintedSheets::All) {
    // Sheets are counted from 1 along the run: odd ones are its 1st, 3rd, ...
    std::vector<std::uint32_t> kept;
    for (std::size_t i = choice.sheets == PrintedSheets::Odd ? 0 : 1; i < run.size(); i += 2) kept.push_back(run[i]);
    run = std::move(kept);
  }
  if (choice.reverse) std::reverse(run.begin(), run.end());
  const int copies = std::max(choice.copies, 1);
  std::vector<std::uint32_t> order;
  order.reserve(run.size() * static_cast<std::size_t>(copies));
  if (choice.collate) {
    for (int c = 0; c < copies; ++c) order.insert(order.end(), run.begin(), run.end());
  } else {
    for (std::uint32_t p : run) order.insert(order.end(), static_cast<std::size_t>(copies), p);
  }
  return order;
}

}  // namespace velmora_lib
