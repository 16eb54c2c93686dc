// CONVERT: a fixed table of units, each with one factor to its category's
// base unit, and the temperature scales by formula. No prefix arithmetic.
#include "convert_units.h"

#include <array>

#include "../unicode.h"
#include "families.h"
#include "text_args.h"

namespace velmora_formula::functions {

namespace {

enum Category : std::uint8_t { Length, Mass, Time, Volume, Information, Pressure, Energy, Power, Speed };

struct Unit {
  std::string_view name;
  Category category;
  double factor;
};

constexpr std::array<Unit, 75> kUnits = {{
    {"nm", Length, 1e-09}, {"um", Length, 1e-06}, {"mm", Length, 0.001}, {"cm", Length, 0.01},
    {"in", Length, 0.0254}, {"ft", Length, 0.3048}, {"yd", Length, 0.9144}, {"m", Length, 1},
    {"km", Length, 1000}, {"mi", Length, 1609.344}, {"Nmi", Length, 1852},
    {"mg", Mass, 0.001}, {"g", Mass, 1}, {"ozm", Mass, 28.349523125}, {"lbm", Mass, 453.59237},
    {"kg", Mass, 1000}, {"ton", Mass, 907184.74}, {"t", Mass, 1000000}, {"uk_ton", Mass, 1016046.9088},
    {"s", Time, 1}, {"sec", Time, 1}, {"min", Time, 60}, {"mn", Time, 60}, {"hr", Time, 3600},
    {"day", Time, 86400}, {"yr", Time, 31557600},
    {"ml", Volume, 0.001}, {"oz", Volume, 0.0295735295625}, {"cup", Volume, 0.2365882365},
    {"pt", Volume, 0.473176473}, {"qt", Volume, 0.946352946}, {"L", Volume, 1}, {"l", Volume, 1},
    {"lt", Volume, 1}, {"gal", Volume, 3.785411784},
    {"bit", Information, 0.125}, {"B", Information, 1}, {"byte", Information, 1},
    {"kB", Information, 1024}, {"KB", Information, 1024}, {"MB", Information, 1048576},
    {"GB", Information, 1073741824}, {"TB", Information, 1099511627776},
    {"Pa", Pressure, 1}, {"p", Pressure, 1}, {"mmHg", Pressure, 133.322387415}, {"kPa", Pressure, 1000},
    {"psi", Pressure, 6894.757293168}, {"bar", Pressure, 100000}, {"at", Pressure, 101325},
    {"atm", Pressure, 101325},
    {"J", Energy, 1}, {"j", Energy, 1}, {"c", Energy, 4.184}, {"cal", Energy, 4.184}, {"kJ", Energy, 1000},
    {"BTU", Energy, 1055.05585262}, {"btu", Energy, 1055.05585262}, {"Wh", Energy, 3600},
    {"wh", Energy, 3600}, {"kcal", Energy, 4184}, {"kWh", Energy, 3600000},
    {"W", Power, 1}, {"w", Power, 1}, {"PS", Power, 735.49875}, {"HP", Power, 745.69987158227},
    {"hp", Power, 745.69987158227}, {"kW", Power, 1000},
    {"m/s", Speed, 1}, {"m/sec", Speed, 1}, {"km/h", Speed, 0.2777777777777778},
    {"km/hr", Speed, 0.2777777777777778}, {"mph", Speed, 0.44704}, {"kn", Speed, 0.5144444444444445},
    {"admkn", Speed, 0.5144444444444445},
}};

enum class Scale { None, Celsius, Fahrenheit, Kelvin };

Scale scale_of(std::string_view name) {
  if (name == "C" || name == "cel") return Scale::Celsius;
  if (name == "F" || name == "fah") return Scale::Fahrenheit;
  if (name == "K" || name == "kel") return Scale::Kelvin;
  return Scale::None;
}

FnResult convert(std::string_view, std::span<const ArgValue> args) {
  FN_TRY(x, num_at(args, 0));
  FN_TRY(from, text_at(args, 1));
  FN_TRY(to, text_at(args, 2));
  auto r = convert_units(unicode::trim_white_space(from), unicode::trim_white_space(to), x);
  if (!r) return CellError::Na;
  return number_result(*r);
}

constexpr FunctionRow kRows[] = {
    {"CONVERT", Level::Extra, 0, Shape::Scalar, false, convert, "v"},
};

}  // namespace

std::optional<UnitFactor> unit_to_base(std::string_view name) {
  for (const Unit& u : kUnits) {
    if (u.name == name) return UnitFactor{u.category, u.factor};
  }
  return std::nullopt;
}

std::optional<double> convert_units(std::string_view from, std::string_view to, double x) {
  const Scale from_scale = scale_of(from);
  const Scale to_scale = scale_of(to);
  if (from_scale != Scale::None && to_scale != Scale::None) {
    double c = x;
    if (from_scale == Scale::Fahrenheit) c = ((x + (-32)) * 5) / 9;
    if (from_scale == Scale::Kelvin) c = x + (-273.15);
    if (to_scale == Scale::Fahrenheit) return ((c * 9) / 5) + 32;
    if (to_scale == Scale::Kelvin) return c + 273.15;
    return c;
  }
  const auto a = unit_to_base(from);
  const auto b = unit_to_base(to);
  if (!a || !b || a->category != b->category) return std::nullopt;
  return (x * a->factor) / b->factor;
}

std::span<const FunctionRow> convert_functions() { return kRows; }

}  // namespace velmora_formula::functions
