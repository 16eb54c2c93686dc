#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora_model::slides {

// An outline's dashes and gaps by name ("dot", "dash", "lgDash", "dashDot", "lgDashDot",
// "lgDashDotDot", "sysDash", "sysDot", "sysDashDot", "sysDashDotDot"), in line widths, a dash
// first; empty for "solid", an empty name or one not known.
std::vector<double> dash_pattern(std::string_view name);

// The known name whose dashes come closest to these (dashes at even places, gaps at odd ones, in
// line widths); empty where there are no dashes or gaps to speak of.
std::string nearest_dash(const std::vector<double>& pattern);

}  // namespace velmora_model::slides
