#include "velmora/model/workbook/format_code.h"

#include <vector>

namespace velmora_model::calc {

namespace {

enum class Unit { Year, Month, Day, Hour, Minute, Second };

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool starts_with_lower(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (lower(text[i]) != word[i]) return false;
  }
  return true;
}

}  // namespace

FormatKind format_code_kind(std::string_view code) {
  std::vector<Unit> units;
  for (std::size_t i = 0; i < code.size();) {
    const char c = code[i];
    if (c == ';') break;
    if (c == '"') {
      const std::size_t end = code.find('"', i + 1);
      i = end == std::string_view::npos ? code.size() : end + 1;
    } else if (c == '\\' || c == '_' || c == '*') {
      i += 2;
    } else if (c == '[') {
      const std::size_t end = code.find(']', i);
      const std::string_view inside = code.substr(i + 1, end == std::string_view::npos ? 0 : end - i - 1);
      bool elapsed = !inside.empty();
      for (char k : inside) elapsed = elapsed && lower(k) == lower(inside[0]);
      // Elapsed units ("[h]", "[mm]") are times; other brackets are colours, conditions, locales.
      if (elapsed && lower(inside[0]) == 'h') units.push_back(Unit::Hour);
      if (elapsed && lower(inside[0]) == 'm') units.push_back(Unit::Minute);
      if (elapsed && lower(inside[0]) == 's') units.push_back(Unit::Second);
      i = end == std::string_view::npos ? code.size() : end + 1;
    } else if (lower(c) == 'a' && (starts_with_lower(code.substr(i), "am/pm") || starts_with_lower(code.substr(i), "a/p"))) {
      i += starts_with_lower(code.substr(i), "am/pm") ? 5 : 3;
    } else {
      const char l = lower(c);
      std::size_t n = 1;
      while (i + n < code.size() && lower(code[i + n]) == l) ++n;
      if (l == 'y') units.push_back(Unit::Year);
      else if (l == 'm') units.push_back(Unit::Month);
      else if (l == 'd') units.push_back(Unit::Day);
      else if (l == 'h') units.push_back(Unit::Hour);
      else if (l == 's') units.push_back(Unit::Second);
      i += n;
    }
  }
  bool date = false, time = false;
  for (std::size_t k = 0; k < units.size(); ++k) {
    switch (units[k]) {
      case Unit::Year:
      case Unit::Day: date = true; break;
      case Unit::Month: {
        // Minutes follow an hour or come before a second.
        const bool minute = (k > 0 && units[k - 1] == Unit::Hour) || (k + 1 < units.size() && units[k + 1] == Unit::Second);
        (minute ? time : date) = true;
        break;
      }
      case Unit::Hour:
      case Unit::Minute:
      case Unit::Second: time = true; break;
    }
  }
  if (date) return FormatKind::Date;
  return time ? FormatKind::Time : FormatKind::Number;
}

}  // namespace velmora_model::calc
