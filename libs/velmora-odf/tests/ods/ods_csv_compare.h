// Compares a sheet with the CSV LibreOffice exports for it: every value either side shows must
// be equal, numbers compared numerically.
#pragma once

#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "velmora/model/workbook/sheet.h"

namespace velmora_odf::ods::testing {

inline std::vector<std::vector<std::string>> parse_csv(const std::string& text) {
  std::vector<std::vector<std::string>> rows(1);
  std::string field;
  bool quoted = false, any = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    any = true;
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      rows.back().push_back(std::move(field));
      field.clear();
    } else if (c == '\n') {
      rows.back().push_back(std::move(field));
      field.clear();
      rows.emplace_back();
      any = false;
    } else if (c != '\r') {
      field += c;
    }
  }
  if (any) rows.back().push_back(std::move(field));
  else rows.pop_back();
  return rows;
}

// The serial of a date or time LibreOffice writes as shown even when asked for values:
// "2024-03-01" or "03/01/2024" (ISO or US order), days from 1899-12-30, or "01:30:15 PM";
// nothing for any other text.
inline std::optional<double> csv_date_serial(const std::string& t) {
  int y = 0, m = 0, d = 0;
  auto number = [&](std::size_t at, std::size_t len, int& out) {
    auto [end, ec] = std::from_chars(t.data() + at, t.data() + at + len, out);
    return ec == std::errc() && end == t.data() + at + len;
  };
  if (t.size() == 11 && t[2] == ':' && t[5] == ':' && (t.ends_with(" AM") || t.ends_with(" PM"))) {
    int h = 0, mi = 0, s = 0;
    if (!number(0, 2, h) || !number(3, 2, mi) || !number(6, 2, s) || h < 1 || h > 12) return std::nullopt;
    h = h % 12 + (t.ends_with(" PM") ? 12 : 0);
    return (h * 3600 + mi * 60 + s) / 86400.0;
  }
  if (t.size() == 10 && t[4] == '-' && t[7] == '-') {
    if (!number(0, 4, y) || !number(5, 2, m) || !number(8, 2, d)) return std::nullopt;
  } else if (t.size() == 10 && t[2] == '/' && t[5] == '/') {
    if (!number(0, 2, m) || !number(3, 2, d) || !number(6, 4, y)) return std::nullopt;
  } else {
    return std::nullopt;
  }
  const int a = (14 - m) / 12, yy = y + 4800 - a, mo = m + 12 * a - 3;
  const long jdn = d + (153 * mo + 2) / 5 + 365L * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
  return static_cast<double>(jdn - 2415019);
}

// Differences as "row:col ours|theirs" lines; empty when both show the same values.
// Numbers are equal within `tolerance` of the larger of 1 and their size.
inline std::vector<std::string> compare_with_csv(const velmora_model::calc::Sheet& sheet, const std::string& csv,
                                                 double tolerance = 1e-9) {
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::string> theirs;
  auto rows = parse_csv(csv);
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < rows[r].size(); ++c)
      if (!rows[r][c].empty()) theirs[{static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(c)}] = rows[r][c];
  std::map<std::pair<std::uint32_t, std::uint32_t>, const velmora_model::calc::CellValue*> ours;
  for (const auto& cell : sheet.cells)
    if (!cell.value.is_empty()) ours.try_emplace({cell.row, cell.col}, &cell.value);
  std::vector<std::string> diffs;
  auto same = [tolerance](const velmora_model::calc::CellValue& v, const std::string& t) {
    if (v.is_number()) {
      // LibreOffice writes a number under a percent format with its sign even unformatted.
      const bool percent = !t.empty() && t.back() == '%';
      const std::size_t len = t.size() - (percent ? 1 : 0);
      double d = 0;
      auto [end, ec] = std::from_chars(t.data(), t.data() + len, d);
      if (percent) d /= 100;
      if (ec != std::errc() || end != t.data() + len) {
        const auto serial = csv_date_serial(t);
        if (!serial) return false;
        d = *serial;
      }
      return std::fabs(d - v.number()) <= tolerance * std::max(1.0, std::fabs(v.number()));
    }
    return v.as_display_string() == t;
  };
  for (const auto& [at, value] : ours) {
    auto it = theirs.find(at);
    std::string t = it == theirs.end() ? "" : it->second;
    if (!same(*value, t))
      diffs.push_back(std::to_string(at.first) + ":" + std::to_string(at.second) + " " + value->as_display_string() + "|" + t);
  }
  for (const auto& [at, t] : theirs)
    if (!ours.contains(at)) diffs.push_back(std::to_string(at.first) + ":" + std::to_string(at.second) + " |" + t);
  return diffs;
}

}  // namespace velmora_odf::ods::testing
