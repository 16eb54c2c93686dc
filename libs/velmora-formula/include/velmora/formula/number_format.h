// A value shown under a number-format code, as the grid, the PDF export and TEXT show it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "velmora/model/workbook/cell_value.h"

namespace velmora_formula::number_format {

struct FormattedText {
  std::string text;
  std::string color;  // "#RRGGBB" of a colour section ([Red], [Color5]), else empty

  bool operator==(const FormattedText&) const = default;
};

struct ParsedCode;

// A format code read once and used for many values. The language: up to four sections
// (positive; negative; zero; text) with [Red]-style colours and [>100]-style conditions;
// 0 # ? placeholders, "." and "," (grouping, or scaling by 1000 after the digits), %,
// E+/E- exponents, ?/? fractions, General, @; "quoted" text, \ escapes, _x spaces, *x fills
// (dropped); [$sym-lcid] money blocks; d m y h s AM/PM A/P date and time parts, [h] [mm]
// [ss] elapsed time and .00 fractions of a second.
// Separators: a code with a [$sym-lcid] tag shows the locale's (1.234,50 in tr); else a code
// with ₺ or € 1.234,50, any other code 1,234.50 (on screen the locale's). Month and day names
// follow the lcid, else the locale.
class NumberFormat {
 public:
  // None for a code that is no format: more than four sections, an unclosed [ or an
  // unknown colour. Empty, blank and "General" codes read as General.
  static std::optional<NumberFormat> parse(std::string_view code);

  // Never fails. A date code shows a value outside 1899-12-30..9999-12-31 (a negative
  // one under a code of only clock parts counts back from midnight) as General, and so
  // does a number no section takes (conditions that all fail) or a non-finite one.
  // `on_screen`: as the grid shows it to a reader of the locale, the code's point and comma
  // standing for the locale's decimal and group signs (General too), as the other spreadsheets
  // show them, unless a money sign of the code decides; otherwise as TEXT() and files write it.
  FormattedText format(double value, velmora_model::calc::FormulaLocale locale, bool on_screen = false) const;

  // A text through the text section (the fourth, or a last section holding @); any other
  // code shows the text unchanged and without colour.
  FormattedText format_text(std::string_view text) const;

  bool is_general() const;
  // A date or time code (shows the serial as a date or clock time).
  bool is_date() const;
  // A date code that shows a calendar day (a year, month or day part), not only a time of day
  // or a duration.
  bool shows_day() const;

 private:
  std::shared_ptr<const ParsedCode> parsed_;
};

// format of a code read for this call; none when the code is no format.
std::optional<FormattedText> format_number(double value, std::string_view code,
                                           velmora_model::calc::FormulaLocale locale);

// A cell value as the grid shows it: empty as "", texts through the text section, TRUE and
// FALSE, error texts ("#DIV/0!"), numbers under the code. A code that is no format shows
// numbers as General. Never fails.
FormattedText format_cell_value(const velmora_model::calc::CellValue& value, std::string_view code,
                                velmora_model::calc::FormulaLocale locale);

// The same with a code read before (null: General); `on_screen` as for NumberFormat::format.
FormattedText format_cell_value(const velmora_model::calc::CellValue& value, const NumberFormat* format,
                                velmora_model::calc::FormulaLocale locale, bool on_screen = false);

// Codes read once each, for exports that show many cells under a handful of codes.
class NumberFormatCache {
 public:
  // Null for General and for a code that is no format.
  const NumberFormat* get(std::string_view code);

 private:
  std::map<std::string, std::optional<NumberFormat>, std::less<>> formats_;
};

// The most characters General ever shows, as the other spreadsheets do.
inline constexpr int kGeneralWidth = 11;

// General: at most `width` characters (never more than 11), fixed when the number is at least
// 0.0001 and its integer part fits, else in exponent form ("1.23457E+11", "1.234E-05"); a
// non-zero value never shows as 0. The exponent form may still be wider than `width` when
// nothing narrower holds the number.
std::string general_number(double value, int width = kGeneralWidth);
// General in the locale's decimal sign ("1234,5" in tr), as the grid shows it.
std::string local_general(double value, velmora_model::calc::FormulaLocale locale, int width = kGeneralWidth);

// A number shown as General (`format` null, as NumberFormatCache gives General and codes that are
// no format, or a General code) in fewer characters than `shown` (exponent form, fewer decimals)
// for which `fits` holds, the widest first; none under a format of its own or when nothing fits.
// The grid and the workbook's PDF narrow alike.
std::optional<std::string> narrow_general(double value, const NumberFormat* format, std::string_view shown,
                                          const std::function<bool(std::string_view)>& fits,
                                          velmora_model::calc::FormulaLocale locale = velmora_model::calc::FormulaLocale::En);

}  // namespace velmora_formula::number_format
