#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace velmora_model::calc {

// The error values of a cell, in their fixed order; later kinds come last, so stored codes keep
// their meaning.
enum class CellError : std::uint8_t { Div0, Ref, Name, Value, Na, Circ, Num, Spill, Parse, Null, Calc, GettingData };

// Stored names, in the order of the enumeration.
inline constexpr std::array<std::string_view, 12> kCellErrorNames = {
    "div0", "ref", "name", "value", "na", "circ", "num", "spill", "parse", "null", "calc", "getting_data"};

// "div0" ... "getting_data": the name stored in JSON.
std::string_view cell_error_name(CellError error);
// "#DIV/0!" ... "#GETTING_DATA": the text a user sees.
std::string_view cell_error_display(CellError error);

// The language of function names in a workbook's formulas.
enum class FormulaLocale : std::uint8_t { En, Tr };

inline constexpr std::array<std::string_view, 2> kFormulaLocaleNames = {"en", "tr"};

std::string_view formula_locale_name(FormulaLocale locale);  // "en" or "tr"

// The value of one cell, and of every scalar in a formula. The variant's index is
// the variant number used by the JSON form (Empty 0 ... Error 4).
class CellValue {
 public:
  enum class Kind : std::uint8_t { Empty, Number, Text, Bool, Error };
  using Storage = std::variant<std::monostate, double, std::string, bool, CellError>;

  CellValue() = default;
  static CellValue from_number(double v) { return CellValue(Storage(std::in_place_index<1>, v)); }
  static CellValue from_text(std::string v) {
    return CellValue(Storage(std::in_place_index<2>, std::move(v)));
  }
  static CellValue from_bool(bool v) { return CellValue(Storage(std::in_place_index<3>, v)); }
  static CellValue from_error(CellError e) { return CellValue(Storage(std::in_place_index<4>, e)); }

  Kind kind() const { return static_cast<Kind>(data_.index()); }
  bool is_empty() const { return data_.index() == 0; }
  bool is_number() const { return data_.index() == 1; }
  bool is_text() const { return data_.index() == 2; }
  bool is_bool() const { return data_.index() == 3; }
  bool is_error() const { return data_.index() == 4; }

  // Accessors; each requires the matching kind.
  double number() const { return *std::get_if<1>(&data_); }
  const std::string& text() const { return *std::get_if<2>(&data_); }
  bool boolean() const { return *std::get_if<3>(&data_); }
  CellError error() const { return *std::get_if<4>(&data_); }

  const Storage& storage() const { return data_; }

  // The back end's one display rule: "" for Empty, integers without a point,
  // other numbers with at most six decimals, "TRUE"/"FALSE", error texts.
  std::string as_display_string() const;

  friend bool operator==(const CellValue&, const CellValue&) = default;

 private:
  explicit CellValue(Storage data) : data_(std::move(data)) {}
  Storage data_;
};

// The raw text of a cell read from a file holding this value: a number in the fewest digits
// that read back as the same number (the display's six decimals would round it when the
// recalculation reads the raw text again), plain between 1e-5 and 1e15 and with an exponent
// beyond; anything else as shown.
std::string raw_text_of(const CellValue& value);

// A finite number as files store it: the fewest digits that read back as the same double, plain
// from 1e-7 up to 1e15 and with an exponent beyond when shorter ("1e+300", "1.5e-300"), "-0" kept.
std::string number_text(double x);

// A number as it may be stored: a value that is not finite becomes #NUM!, so that a
// written workbook always reads back.
inline CellValue stored_number(double v) {
  return std::isfinite(v) ? CellValue::from_number(v) : CellValue::from_error(CellError::Num);
}

}  // namespace velmora_model::calc
