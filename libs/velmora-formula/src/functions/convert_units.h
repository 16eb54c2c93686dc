// The unit table of CONVERT.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace velmora_formula::functions {

struct UnitFactor {
  std::uint8_t category;  // length, mass, time, volume, information, pressure, energy, power, speed,
                          // area, force, magnetism
  double factor;          // one unit, prefix included, in the category's base unit
};

// Case-sensitive lookup of a unit, or of a prefix and a unit that takes it;
// none for any other name. The temperature scales are not units.
std::optional<UnitFactor> unit_to_base(std::string_view name);
// x converted between two units of one category or two temperature scales;
// none for an unknown name or a mix of categories.
std::optional<double> convert_units(std::string_view from, std::string_view to, double x);

}  // namespace velmora_formula::functions
