// CONVERT: a table of units, each with one factor to its category's base unit,
// metric and binary prefixes on the units that take them, and the temperature
// scales by formula.
#include "convert_units.h"

#include <array>
#include <cmath>

#include "../unicode.h"
#include "families.h"
#include "text_args.h"

namespace velmora_formula::functions {

namespace {

enum Category : std::uint8_t {
  Length, Mass, Time, Volume, Information, Pressure, Energy, Power, Speed, Area, Force, Magnetism
};

// Which prefixes a unit takes: none, decimal ones (applied once, squared or
// cubed as the unit is a length to that power), or decimal and binary ones.
enum Prefixes : std::uint8_t { NoPrefix, Linear, Squared, Cubed, Binary };

struct Unit {
  std::string_view name;
  Category category;
  double factor;
  Prefixes prefixes = NoPrefix;
};

constexpr double kInch = 0.0254;
constexpr double kFoot = 0.3048;
constexpr double kMile = 1609.344;
constexpr double kNauticalMile = 1852;
constexpr double kPica = kInch / 72;
constexpr double kLightYear = 9460730472580800;  // light in a Julian year
constexpr double kParsec = 3.0856775812815532e16;
constexpr double kPound = 453.59237;  // grams
constexpr double kPoundForce = 0.45359237 * 9.80665;
constexpr double kHorsepower = 550 * kFoot * kPoundForce;

// Volumes are in litres, areas in square metres.
constexpr auto kUnits = std::to_array<Unit>({
    {"g", Mass, 1, Linear}, {"sg", Mass, 1000 * kPoundForce / kFoot}, {"lbm", Mass, kPound},
    {"u", Mass, 1.660538782e-24, Linear}, {"ozm", Mass, 28.349523125}, {"grain", Mass, 0.06479891},
    {"cwt", Mass, 45359.237}, {"shweight", Mass, 45359.237}, {"uk_cwt", Mass, 50802.34544},
    {"lcwt", Mass, 50802.34544}, {"hweight", Mass, 50802.34544}, {"stone", Mass, 6350.29318},
    {"ton", Mass, 907184.74}, {"uk_ton", Mass, 1016046.9088}, {"LTON", Mass, 1016046.9088},
    {"brton", Mass, 1016046.9088}, {"t", Mass, 1000000},

    {"m", Length, 1, Linear}, {"mi", Length, kMile}, {"Nmi", Length, kNauticalMile}, {"in", Length, kInch},
    {"ft", Length, kFoot}, {"yd", Length, 0.9144}, {"ang", Length, 1e-10, Linear}, {"ell", Length, 1.143},
    {"ly", Length, kLightYear, Linear}, {"parsec", Length, kParsec, Linear}, {"pc", Length, kParsec, Linear},
    {"Picapt", Length, kPica}, {"Pica", Length, kPica}, {"pica", Length, kInch / 6},
    {"survey_mi", Length, 6336000.0 / 3937},

    {"yr", Time, 31557600}, {"day", Time, 86400}, {"d", Time, 86400}, {"hr", Time, 3600}, {"mn", Time, 60},
    {"min", Time, 60}, {"sec", Time, 1, Linear}, {"s", Time, 1, Linear},

    {"Pa", Pressure, 1, Linear}, {"p", Pressure, 1, Linear}, {"atm", Pressure, 101325, Linear},
    {"at", Pressure, 101325, Linear}, {"mmHg", Pressure, 133.322387415, Linear},
    {"psi", Pressure, kPoundForce / (kInch * kInch)}, {"Torr", Pressure, 101325.0 / 760},
    {"bar", Pressure, 100000},

    {"N", Force, 1, Linear}, {"dyn", Force, 1e-5, Linear}, {"dy", Force, 1e-5, Linear},
    {"lbf", Force, kPoundForce}, {"pond", Force, 0.00980665, Linear},

    {"J", Energy, 1, Linear}, {"j", Energy, 1}, {"e", Energy, 1e-7, Linear}, {"c", Energy, 4.184, Linear},
    {"cal", Energy, 4.1868, Linear}, {"eV", Energy, 1.602176487e-19, Linear},
    {"ev", Energy, 1.602176487e-19, Linear}, {"HPh", Energy, kHorsepower * 3600},
    {"hh", Energy, kHorsepower * 3600}, {"Wh", Energy, 3600, Linear}, {"wh", Energy, 3600, Linear},
    {"flb", Energy, kFoot * kPoundForce}, {"BTU", Energy, 1055.05585262}, {"btu", Energy, 1055.05585262},

    {"HP", Power, kHorsepower}, {"h", Power, kHorsepower}, {"hp", Power, kHorsepower},
    {"PS", Power, 735.49875}, {"W", Power, 1, Linear}, {"w", Power, 1, Linear},

    {"T", Magnetism, 1, Linear}, {"ga", Magnetism, 1e-4, Linear},

    {"tsp", Volume, 0.00492892159375}, {"tspm", Volume, 0.005}, {"tbs", Volume, 0.01478676478125},
    {"oz", Volume, 0.0295735295625}, {"cup", Volume, 0.2365882365}, {"pt", Volume, 0.473176473},
    {"us_pt", Volume, 0.473176473}, {"uk_pt", Volume, 0.56826125}, {"qt", Volume, 0.946352946},
    {"uk_qt", Volume, 1.1365225}, {"gal", Volume, 3.785411784}, {"uk_gal", Volume, 4.54609},
    {"l", Volume, 1, Linear}, {"L", Volume, 1, Linear}, {"lt", Volume, 1, Linear},
    {"ang3", Volume, 1e-27, Cubed}, {"ang^3", Volume, 1e-27, Cubed}, {"barrel", Volume, 158.987294928},
    {"bushel", Volume, 35.23907016688}, {"ft3", Volume, 1000 * kFoot * kFoot * kFoot},
    {"ft^3", Volume, 1000 * kFoot * kFoot * kFoot}, {"in3", Volume, 1000 * kInch * kInch * kInch},
    {"in^3", Volume, 1000 * kInch * kInch * kInch}, {"ly3", Volume, 1000 * kLightYear * kLightYear * kLightYear},
    {"ly^3", Volume, 1000 * kLightYear * kLightYear * kLightYear}, {"m3", Volume, 1000, Cubed},
    {"m^3", Volume, 1000, Cubed}, {"mi3", Volume, 1000 * kMile * kMile * kMile},
    {"mi^3", Volume, 1000 * kMile * kMile * kMile}, {"yd3", Volume, 764.554857984},
    {"yd^3", Volume, 764.554857984}, {"Nmi3", Volume, 1000 * kNauticalMile * kNauticalMile * kNauticalMile},
    {"Nmi^3", Volume, 1000 * kNauticalMile * kNauticalMile * kNauticalMile},
    {"Pica3", Volume, 1000 * kPica * kPica * kPica}, {"Pica^3", Volume, 1000 * kPica * kPica * kPica},
    {"Picapt3", Volume, 1000 * kPica * kPica * kPica}, {"Picapt^3", Volume, 1000 * kPica * kPica * kPica},
    {"GRT", Volume, 2831.6846592}, {"regton", Volume, 2831.6846592}, {"MTON", Volume, 1132.67386368},

    {"uk_acre", Area, 4046.8564224}, {"us_acre", Area, 4046.8726098742522}, {"ang2", Area, 1e-20, Squared},
    {"ang^2", Area, 1e-20, Squared}, {"ar", Area, 100, Linear}, {"ft2", Area, kFoot * kFoot},
    {"ft^2", Area, kFoot * kFoot}, {"ha", Area, 10000}, {"in2", Area, kInch * kInch},
    {"in^2", Area, kInch * kInch}, {"ly2", Area, kLightYear * kLightYear},
    {"ly^2", Area, kLightYear * kLightYear}, {"m2", Area, 1, Squared}, {"m^2", Area, 1, Squared},
    {"Morgen", Area, 2500}, {"mi2", Area, kMile * kMile}, {"mi^2", Area, kMile * kMile},
    {"Nmi2", Area, kNauticalMile * kNauticalMile}, {"Nmi^2", Area, kNauticalMile * kNauticalMile},
    {"Pica2", Area, kPica * kPica}, {"Pica^2", Area, kPica * kPica}, {"Picapt2", Area, kPica * kPica},
    {"Picapt^2", Area, kPica * kPica}, {"yd2", Area, 0.83612736}, {"yd^2", Area, 0.83612736},

    {"bit", Information, 0.125, Binary}, {"byte", Information, 1, Binary}, {"B", Information, 1},
    {"kB", Information, 1024}, {"KB", Information, 1024}, {"MB", Information, 1048576},
    {"GB", Information, 1073741824}, {"TB", Information, 1099511627776},

    {"admkn", Speed, 6080 * kFoot / 3600}, {"kn", Speed, kNauticalMile / 3600},
    {"m/h", Speed, 1.0 / 3600, Linear}, {"m/hr", Speed, 1.0 / 3600, Linear}, {"m/s", Speed, 1, Linear},
    {"m/sec", Speed, 1, Linear}, {"mph", Speed, 0.44704},
});

// A prefix is a power of ten (decimal) or of two (binary), kept apart from the
// unit's factor so that two prefixed units of one unit convert exactly (kcal to
// cal is 1000, not 1000 and a rounding step).
struct Prefix {
  std::string_view name;
  int exponent;
};

constexpr auto kDecimalPrefixes = std::to_array<Prefix>({
    {"Y", 24}, {"Z", 21}, {"E", 18}, {"P", 15}, {"T", 12}, {"G", 9}, {"M", 6}, {"k", 3}, {"h", 2},
    {"da", 1}, {"e", 1}, {"d", -1}, {"c", -2}, {"m", -3}, {"u", -6}, {"n", -9}, {"p", -12}, {"f", -15},
    {"a", -18}, {"z", -21}, {"y", -24},
});

constexpr auto kBinaryPrefixes = std::to_array<Prefix>({
    {"Yi", 80}, {"Zi", 70}, {"Ei", 60}, {"Pi", 50}, {"Ti", 40}, {"Gi", 30}, {"Mi", 20}, {"ki", 10},
});

const Unit* find_unit(std::string_view name) {
  for (const Unit& u : kUnits) {
    if (u.name == name) return &u;
  }
  return nullptr;
}

// A unit as written: the table's unit and the powers of ten and two of its prefix.
struct Resolved {
  const Unit* unit = nullptr;
  int ten = 0;
  int two = 0;
};

std::optional<Resolved> resolve(std::string_view name) {
  if (const Unit* u = find_unit(name)) return Resolved{u};
  for (const Prefix& p : kBinaryPrefixes) {
    if (name.size() <= p.name.size() || !name.starts_with(p.name)) continue;
    const Unit* u = find_unit(name.substr(p.name.size()));
    if (u && u->prefixes == Binary) return Resolved{u, 0, p.exponent};
  }
  for (const Prefix& p : kDecimalPrefixes) {
    if (name.size() <= p.name.size() || !name.starts_with(p.name)) continue;
    const Unit* u = find_unit(name.substr(p.name.size()));
    if (!u || u->prefixes == NoPrefix) continue;
    const int power = u->prefixes == Squared ? 2 : u->prefixes == Cubed ? 3 : 1;
    return Resolved{u, p.exponent * power};
  }
  return std::nullopt;
}

// x times 10^ten times 2^two; a negative power of ten divides, so that 10^-3 is
// not first rounded to a binary fraction.
double scaled(double x, int ten, int two) {
  if (ten > 0) x *= std::pow(10.0, ten);
  if (ten < 0) x /= std::pow(10.0, -ten);
  return std::ldexp(x, two);
}

// Temperature scales: Celsius, Fahrenheit, kelvin (with decimal prefixes), Rankine, Réaumur.
enum class Scale { None, Celsius, Fahrenheit, Kelvin, Rankine, Reaumur };

struct Temperature {
  Scale scale = Scale::None;
  double prefix = 1;  // kelvin only
};

Scale scale_named(std::string_view name) {
  if (name == "C" || name == "cel") return Scale::Celsius;
  if (name == "F" || name == "fah") return Scale::Fahrenheit;
  if (name == "K" || name == "kel") return Scale::Kelvin;
  if (name == "Rank") return Scale::Rankine;
  if (name == "Reau") return Scale::Reaumur;
  return Scale::None;
}

Temperature temperature_of(std::string_view name) {
  if (const Scale s = scale_named(name); s != Scale::None) return {s, 1};
  for (const Prefix& p : kDecimalPrefixes) {
    if (name.size() > p.name.size() && name.starts_with(p.name) &&
        scale_named(name.substr(p.name.size())) == Scale::Kelvin) {
      return {Scale::Kelvin, scaled(1, p.exponent, 0)};
    }
  }
  return {};
}

bool absolute(Scale s) { return s == Scale::Kelvin || s == Scale::Rankine; }

double convert_temperature(Temperature from, Temperature to, double x) {
  // Between the absolute scales the value goes through kelvin, so no offset is
  // added and taken away again.
  if (absolute(from.scale) && absolute(to.scale)) {
    const double k = from.scale == Scale::Kelvin ? x * from.prefix : (x * 5) / 9;
    return to.scale == Scale::Kelvin ? k / to.prefix : (k * 9) / 5;
  }
  double c = x;
  switch (from.scale) {
    case Scale::Fahrenheit: c = ((x + (-32)) * 5) / 9; break;
    case Scale::Kelvin: c = x * from.prefix + (-273.15); break;
    case Scale::Rankine: c = ((x + (-491.67)) * 5) / 9; break;
    case Scale::Reaumur: c = x * 1.25; break;
    default: break;
  }
  switch (to.scale) {
    case Scale::Fahrenheit: return ((c * 9) / 5) + 32;
    case Scale::Kelvin: return (c + 273.15) / to.prefix;
    case Scale::Rankine: return ((c + 273.15) * 9) / 5;
    case Scale::Reaumur: return c / 1.25;
    default: return c;
  }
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
  const auto r = resolve(name);
  if (!r) return std::nullopt;
  return UnitFactor{r->unit->category, scaled(r->unit->factor, r->ten, r->two)};
}

std::optional<double> convert_units(std::string_view from, std::string_view to, double x) {
  const Temperature from_scale = temperature_of(from);
  const Temperature to_scale = temperature_of(to);
  if (from_scale.scale != Scale::None && to_scale.scale != Scale::None) {
    return convert_temperature(from_scale, to_scale, x);
  }
  const auto a = resolve(from);
  const auto b = resolve(to);
  if (!a || !b || a->unit->category != b->unit->category) return std::nullopt;
  return scaled((x * a->unit->factor) / b->unit->factor, a->ten - b->ten, a->two - b->two);
}

std::span<const FunctionRow> convert_functions() { return kRows; }

}  // namespace velmora_formula::functions
