#include "xlsx/xlsx_write_shared.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "velmora/json/whitespace.h"
#include "velmora/model/workbook/cell_value.h"
#include "velmora/model/workbook/workbook_json.h"
#include "velmora/zipxml/xml_reader.h"
#include "xlsx/xlsx_read_text.h"

namespace velmora_ooxml::xlsx::detail {

StyleTable::StyleTable() {
  styles_.emplace_back();
  by_key_.emplace(velmora_model::calc::style_key(styles_[0]), 0);
}

std::uint32_t StyleTable::index_of(const CellStyle& style) {
  for (std::size_t i = 0; i < recent_.size(); ++i) {
    const std::uint32_t index = recent_[i];
    if (styles_[index] == style) {
      if (i > 0) std::swap(recent_[i], recent_[i - 1]);
      return index;
    }
  }
  std::string key = velmora_model::calc::style_key(style);
  auto [it, fresh] = by_key_.try_emplace(std::move(key), static_cast<std::uint32_t>(styles_.size()));
  if (fresh) styles_.push_back(style);
  if (std::find(recent_.begin(), recent_.end(), it->second) == recent_.end()) {
    if (recent_.size() == kRecent) recent_.pop_back();
    recent_.insert(recent_.begin(), it->second);
  }
  return it->second;
}

std::uint32_t SharedStrings::index_of(std::string_view text) {
  if (const auto it = by_text_.find(text); it != by_text_.end()) return it->second;
  const auto index = static_cast<std::uint32_t>(texts_.size());
  texts_.emplace_back(text);
  by_text_.emplace(texts_.back(), index);
  return index;
}

std::uint32_t SharedStrings::index_of_runs(std::string_view text, const std::string& runs) {
  if (const auto it = by_runs_.find(runs); it != by_runs_.end()) return it->second;
  const auto index = static_cast<std::uint32_t>(texts_.size());
  texts_.emplace_back(text);
  runs_.emplace(index, runs);
  by_runs_.emplace(runs, index);
  return index;
}

std::optional<std::string> text_of_runs(std::string_view runs) {
  using velmora_zipxml::EventKind;
  std::string text;
  bool in_text = false, in_phonetic = false;
  velmora_zipxml::XmlReader reader(runs);
  for (velmora_zipxml::Event e = reader.next();; e = reader.next()) {
    if (e.kind == EventKind::Eof) break;
    if (e.kind == EventKind::Error) return std::nullopt;
    if (is_text_event(e)) {
      if (in_text) append_event_text(e, text);
      continue;
    }
    const std::string_view name = e.tag.local_name();
    if (name == "t") in_text = e.kind == EventKind::Start && !in_phonetic;
    else if (name == "rPh") in_phonetic = e.kind == EventKind::Start;
  }
  return decode_x_escapes(std::move(text));
}

std::uint32_t DxfTable::index_of(const velmora_model::calc::ConditionalRule& rule) {
  // Every part, each optional one marked present or not, so that no two formats share a key.
  std::string key;
  const auto part = [&](const std::optional<std::string>& text) {
    key.push_back(text ? '1' : '0');
    if (text) key += *text;
    key.push_back('\0');
  };
  part(rule.fill_color);
  part(rule.text_color);
  for (const auto& flag : {rule.bold, rule.italic, rule.underline, rule.strike}) key.push_back(!flag ? '-' : *flag ? '1' : '0');
  part(rule.format_code);
  part(rule.font_size_pt ? std::optional<std::string>(velmora_model::calc::number_text(*rule.font_size_pt)) : std::nullopt);
  for (const auto& [slot, t] : rule.theme_colors) {
    key += slot + '=' + std::to_string(t.theme) + '/' + velmora_model::calc::number_text(t.tint) + '/' + t.rgb;
    key.push_back('\0');
  }
  key.push_back(rule.borders ? '1' : '0');
  if (rule.borders) {
    const auto& b = *rule.borders;
    for (const auto* side : {&b.left, &b.right, &b.top, &b.bottom, &b.diagonal_down, &b.diagonal_up}) {
      part(*side ? std::optional<std::string>((*side)->style) : std::nullopt);
      part(*side ? (*side)->color : std::nullopt);
    }
  }
  auto [it, fresh] = by_key_.try_emplace(std::move(key), static_cast<std::uint32_t>(entries_.size()));
  if (fresh) entries_.push_back(rule);
  return it->second;
}

void append_number(std::string& out, double value) {
  if (std::isnan(value)) {
    out += "NaN";
    return;
  }
  if (std::isinf(value)) {
    out += value < 0 ? "-inf" : "inf";
    return;
  }
  out += velmora_model::calc::number_text(value);
}

void append_fixed2(std::string& out, double value) {
  char buf[400];
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 2);
  out.append(buf, res.ptr);
}

void append_uint(std::string& out, std::uint64_t value) {
  char buf[24];
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, res.ptr);
}

void append_cell_ref(std::string& out, std::uint32_t row, std::uint32_t col) {
  char letters[8];
  int n = 0;
  std::uint64_t c = std::uint64_t{col} + 1;
  while (c > 0) {
    letters[n++] = static_cast<char>('A' + (c - 1) % 26);
    c = (c - 1) / 26;
  }
  while (n > 0) out.push_back(letters[--n]);
  append_uint(out, std::uint64_t{row} + 1);
}

void append_range_ref(std::string& out, const MergedRange& r) {
  append_cell_ref(out, std::min(r.start_row, r.end_row), std::min(r.start_col, r.end_col));
  out.push_back(':');
  append_cell_ref(out, std::max(r.start_row, r.end_row), std::max(r.start_col, r.end_col));
}

namespace {

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

void append_x_escape(std::string& out, unsigned code) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += "_x";
  for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHex[(code >> shift) & 0xF]);
  out.push_back('_');
}

}  // namespace

void append_cell_text(std::string& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      case '\t': case '\n': out.push_back(c); break;
      case '_':
        // A literal escape form would be decoded by readers; its underscore is escaped.
        if (i + 6 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X') && is_hex(text[i + 2]) &&
            is_hex(text[i + 3]) && is_hex(text[i + 4]) && is_hex(text[i + 5]) && text[i + 6] == '_') {
          out += "_x005F_";
        } else {
          out.push_back(c);
        }
        break;
      default:
        if (u < 0x20) {
          append_x_escape(out, u);
        } else if (u == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
                   (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xBE) {
          append_x_escape(out, 0xFFFE | (static_cast<unsigned char>(text[i + 2]) & 1));
          i += 2;
        } else {
          out.push_back(c);
        }
    }
  }
}

std::string_view formula_body(std::string_view formula) {
  formula = velmora_json::trim_unicode_whitespace(formula);
  while (!formula.empty() && formula.front() == '=') formula.remove_prefix(1);
  return formula;
}

}  // namespace velmora_ooxml::xlsx::detail
