// Compares a sheet with the CSV LibreOffice exports for it: every value either side shows must
// be equal, numbers compared numerically.
#pragma once

#include <charconv>
#include <cmath>
#include <map>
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

// Differences as "row:col ours|theirs" lines; empty when both show the same values.
inline std::vector<std::string> compare_with_csv(const velmora_model::calc::Sheet& sheet, const std::string& csv) {
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::string> theirs;
  auto rows = parse_csv(csv);
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < rows[r].size(); ++c)
      if (!rows[r][c].empty()) theirs[{static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(c)}] = rows[r][c];
  std::map<std::pair<std::uint32_t, std::uint32_t>, const velmora_model::calc::CellValue*> ours;
  for (const auto& cell : sheet.cells)
    if (!cell.value.is_empty()) ours.try_emplace({cell.row, cell.col}, &cell.value);
  std::vector<std::string> diffs;
  auto same = [](const velmora_model::calc::CellValue& v, const std::string& t) {
    if (v.is_number()) {
      // LibreOffice writes a number under a percent format with its sign even unformatted.
      const bool percent = !t.empty() && t.back() == '%';
      const std::size_t len = t.size() - (percent ? 1 : 0);
      double d = 0;
      auto [end, ec] = std::from_chars(t.data(), t.data() + len, d);
      if (percent) d /= 100;
      return ec == std::errc() && end == t.data() + len &&
             std::fabs(d - v.number()) <= 1e-9 * std::max(1.0, std::fabs(v.number()));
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
