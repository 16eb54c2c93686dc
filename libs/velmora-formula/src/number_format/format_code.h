// A number-format code read into sections of tokens, with what each section needs to know
// about its digits worked out once.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/formula/number_format.h"

namespace velmora_formula::number_format {

enum class Tok : unsigned char {
  Literal,
  Zero,  // 0
  Hash,  // #
  Question,
  Point,
  Comma,
  Percent,
  Exponent,  // E+ or E- (flag: shows + for positive exponents; text: "E" or "e")
  Slash,
  At,
  General,
  Year,
  Month,
  Minute,
  Day,
  Hour,
  Second,
  ElapsedHour,
  ElapsedMinute,
  ElapsedSecond,
  AmPm,       // flag: A/P rather than AM/PM
  SubSecond,  // n digits of a second after a point
};

struct Token {
  Tok kind;
  int n = 1;  // letters of a date part, digits of a sub-second
  bool flag = false;
  std::string text{};
};

enum class CondOp : unsigned char { Lt, Le, Gt, Ge, Eq, Ne };

struct Condition {
  CondOp op;
  double value;
  bool holds(double v) const;
};

struct Section {
  std::vector<Token> tokens;
  std::string color;
  std::optional<Condition> condition;
  bool date = false;
  bool text = false;  // holds @
  // Number sections:
  int percent = 0;       // each % multiplies by 100
  int scale = 0;         // each comma after the digits divides by 1000
  bool grouping = false;
  int decimals = 0;      // placeholders after the point
  bool exponent = false;
  bool fraction = false;
  bool placeholders = false;  // holds any digit placeholder or General
  // Date sections: digits of a second shown, and whether it shows only clock parts.
  int second_digits = 0;
  bool clock_only = false;
  bool twelve_hour = false;
};

enum class Names : unsigned char { ByLocale, English, Turkish, German, French, Italian, Dutch, Portuguese };

struct ParsedCode {
  std::vector<Section> sections;
  bool general = false;
  bool comma_decimal = false;  // 1.234,50
  // A [$sym-lcid] tag picks the symbol and its place; the amount keeps the reader's separators.
  bool locale_separators = false;
  // A money sign of the code decides the separators (`comma_decimal`), as its users write amounts.
  bool money_separators = false;
  Names names = Names::ByLocale;
};

std::optional<ParsedCode> parse_code(std::string_view code);

}  // namespace velmora_formula::number_format
