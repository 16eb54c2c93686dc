#include "velmora/model/slides/stroke_dash.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace velmora_model::slides {
namespace {

struct Named {
  std::string_view name;
  std::vector<double> pattern;
};

const std::array<Named, 10>& named() {
  static const std::array<Named, 10> all = {{
      {"dot", {1, 3}},
      {"dash", {4, 3}},
      {"lgDash", {8, 3}},
      {"dashDot", {4, 3, 1, 3}},
      {"lgDashDot", {8, 3, 1, 3}},
      {"lgDashDotDot", {8, 3, 1, 3, 1, 3}},
      {"sysDash", {3, 1}},
      {"sysDot", {1, 1}},
      {"sysDashDot", {3, 1, 1, 1}},
      {"sysDashDotDot", {3, 1, 1, 1, 1, 1}},
  }};
  return all;
}

double distance(double a, double b) { return std::fabs(std::log(std::max(a, 0.05) / std::max(b, 0.05))); }

}  // namespace

std::vector<double> dash_pattern(std::string_view name) {
  for (const Named& n : named())
    if (n.name == name) return n.pattern;
  return {};
}

std::string nearest_dash(const std::vector<double>& pattern) {
  if (pattern.size() < 2) return {};
  double longest = 0, shortest = HUGE_VAL, gaps = 0;
  std::size_t dashes = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const double v = std::isfinite(pattern[i]) ? std::max(pattern[i], 0.0) : 0.0;
    if (i % 2 == 1) {
      gaps += v;
      continue;
    }
    ++dashes;
    longest = std::max(longest, v);
    shortest = std::min(shortest, v);
  }
  const double gap = gaps / static_cast<double>(pattern.size() / 2);
  if (gap <= 0) return {};
  // One length of dash, or long ones each followed by one or more short ones.
  const bool two_kinds = longest > 1.5 * std::max(shortest, 0.05);
  std::size_t shorts = 0;
  if (two_kinds)
    for (std::size_t i = 0; i < pattern.size(); i += 2) shorts += pattern[i] < (longest + shortest) / 2 ? 1 : 0;
  const double per_long = two_kinds ? static_cast<double>(shorts) / static_cast<double>(dashes - shorts) : 0;
  const std::size_t wanted = per_long == 0 ? 0 : per_long < 1.5 ? 1 : 2;
  std::string best;
  double best_distance = HUGE_VAL;
  for (const Named& n : named()) {
    if (n.pattern.size() / 2 - 1 != wanted) continue;
    const double d = distance(n.pattern[0], longest) + distance(n.pattern[1], gap) +
                     (two_kinds ? distance(n.pattern[2], shortest) : 0.0);
    if (d < best_distance) best_distance = d, best = n.name;
  }
  return best;
}

}  // namespace velmora_model::slides
