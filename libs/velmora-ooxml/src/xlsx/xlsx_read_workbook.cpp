// The workbook part (sheet list, defined names) and the shared-string table.
#include <algorithm>
#include <charconv>
#include <set>

#include "velmora/ooxml/xlsx_reader.h"
#include "xlsx/xlsx_read_package.h"
#include "xlsx/xlsx_read_text.h"

namespace velmora_ooxml::xlsx {

using velmora_zipxml::Event;
using velmora_zipxml::EventKind;
using velmora_zipxml::XmlReader;
using namespace detail;

namespace {
bool done(const Event& e) { return e.kind == EventKind::Eof || e.kind == EventKind::Error; }
}  // namespace

std::vector<std::pair<std::string, std::string>> parse_workbook_sheets(std::string_view xml) {
  std::vector<std::pair<std::string, std::string>> sheets;
  XmlReader reader(xml);
  for (Event e = reader.next(); !done(e); e = reader.next()) {
    if ((e.kind != EventKind::Start && e.kind != EventKind::Empty) || e.tag.local_name() != "sheet") continue;
    auto name = get_attr(e.tag, "name");
    std::string id = get_attr(e.tag, "id").value_or(std::string());
    sheets.emplace_back(name ? std::move(*name) : "Sheet" + std::to_string(sheets.size() + 1), std::move(id));
  }
  return sheets;
}

std::vector<std::optional<std::string>> parse_sheet_states(std::string_view xml) {
  std::vector<std::optional<std::string>> states;
  XmlReader reader(xml);
  for (Event e = reader.next(); !done(e); e = reader.next()) {
    if ((e.kind != EventKind::Start && e.kind != EventKind::Empty) || e.tag.local_name() != "sheet") continue;
    const auto state = get_attr(e.tag, "state");
    states.push_back(state && (*state == "hidden" || *state == "veryHidden") ? state : std::nullopt);
  }
  return states;
}

bool parse_date1904(std::string_view xml) {
  XmlReader reader(xml);
  for (Event e = reader.next(); !done(e); e = reader.next()) {
    if ((e.kind == EventKind::Start || e.kind == EventKind::Empty) && e.tag.local_name() == "workbookPr") {
      const auto v = get_attr(e.tag, "date1904");
      return v && (*v == "1" || *v == "true");
    }
    if ((e.kind == EventKind::Start || e.kind == EventKind::Empty) && e.tag.local_name() == "sheets") break;
  }
  return false;
}

ScopedNames parse_scoped_names(std::string_view xml) {
  ScopedNames names;
  std::optional<std::string> current;
  std::optional<std::size_t> scope;
  bool hidden = false;
  std::string buffer;
  XmlReader reader(xml);
  for (Event e = reader.next(); !done(e); e = reader.next()) {
    if (is_text_event(e)) {
      if (current) append_event_text(e, buffer);
    } else if (e.kind == EventKind::Start && e.tag.local_name() == "definedName") {
      current = get_attr(e.tag, "name");
      if (current && current->starts_with("_xlnm.") && *current != "_xlnm.Print_Area" &&
          *current != "_xlnm.Print_Titles") {
        current.reset();
      }
      scope.reset();
      const auto h = get_attr(e.tag, "hidden");
      hidden = h && (*h == "1" || *h == "true");
      if (const auto sheet = get_attr(e.tag, "localSheetId")) {
        std::size_t index = 0;
        const auto [end, ec] = std::from_chars(sheet->data(), sheet->data() + sheet->size(), index);
        if (ec == std::errc() && end == sheet->data() + sheet->size()) scope = index;
      }
      buffer.clear();
    } else if (e.kind == EventKind::End && e.tag.local_name() == "definedName") {
      if (current) {
        const std::string_view text = trim_unicode_whitespace(buffer);
        if (!text.empty() && current->starts_with("_xlnm.")) {
          if (scope) {
            auto& [area, titles] = names.print[*scope];
            (*current == "_xlnm.Print_Area" ? area : titles) = std::string(text);
          }
        } else if (!text.empty()) {
          auto& into = scope ? names.sheets[*scope] : names.workbook;
          into[*current] = strip_function_prefixes(std::string(text));
          if (hidden) (scope ? names.sheet_hidden[*scope] : names.hidden).push_back(*current);
        }
      }
      current.reset();
    }
  }
  const auto ascending = [](std::vector<std::string>& list) {
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
  };
  ascending(names.hidden);
  for (auto& [index, list] : names.sheet_hidden) ascending(list);
  return names;
}

std::map<std::string, std::string> parse_defined_names(std::string_view xml) {
  return parse_scoped_names(xml).workbook;
}

std::vector<std::string> parse_shared_strings(std::string_view xml,
                                              std::unordered_map<std::uint32_t, std::string>* runs) {
  std::vector<std::string> table;
  bool in_item = false;
  // Where the open item's content starts, and whether it is made of runs we can write back.
  std::size_t item_start = 0;
  bool has_runs = false, prefixed = false;
  bool in_text = false;
  bool in_phonetic = false;
  std::string buffer;
  XmlReader reader(xml);
  for (Event e = reader.next(); !done(e); e = reader.next()) {
    if (is_text_event(e)) {
      if (in_text) append_event_text(e, buffer);
      continue;
    }
    if (e.kind != EventKind::Start && e.kind != EventKind::End && e.kind != EventKind::Empty) continue;
    const std::string_view name = e.tag.local_name();
    if (in_item && e.tag.name.size() != name.size()) prefixed = true;
    if (name == "si") {
      if (e.kind == EventKind::Start) {
        buffer.clear();
        in_item = true;
        item_start = reader.position();
        has_runs = prefixed = false;
      } else if (e.kind == EventKind::Empty) {
        table.emplace_back();
      } else if (in_item) {
        std::string text = decode_x_escapes(std::move(buffer));
        const std::size_t end_tag = xml.rfind('<', reader.position() - 1);
        if (runs && has_runs && !prefixed && end_tag != std::string_view::npos && end_tag >= item_start) {
          runs->try_emplace(static_cast<std::uint32_t>(table.size()), xml.substr(item_start, end_tag - item_start));
        }
        table.push_back(std::move(text));
        buffer = std::string();
        in_item = false;
        in_text = false;
        in_phonetic = false;
      }
    } else if (name == "t") {
      // A phonetic guide's reading is no part of the text.
      if (e.kind == EventKind::Start && in_item && !in_phonetic) in_text = true;
      else if (e.kind == EventKind::End) in_text = false;
    } else if (name == "rPh") {
      in_phonetic = e.kind == EventKind::Start;
    } else if (name == "r" && in_item && !in_phonetic) {
      has_runs = true;
    }
  }
  return table;
}

namespace detail {

std::set<std::uint64_t> parse_dynamic_marks(std::string_view xml) {
  std::vector<std::string> types;  // by number from 1
  std::set<std::uint64_t> marks;
  bool in_cells = false;
  std::uint64_t block = 0;
  XmlReader reader(xml);
  for (Event e = reader.next(); !done(e); e = reader.next()) {
    if (e.kind == EventKind::End && e.tag.local_name() == "cellMetadata") in_cells = false;
    if (e.kind != EventKind::Start && e.kind != EventKind::Empty) continue;
    const std::string_view name = e.tag.local_name();
    if (name == "metadataType") {
      types.push_back(get_attr(e.tag, "name").value_or(std::string()));
    } else if (name == "cellMetadata") {
      in_cells = e.kind == EventKind::Start;
    } else if (in_cells && name == "bk") {
      ++block;
    } else if (in_cells && name == "rc") {
      const auto t = get_attr(e.tag, "t");
      std::uint64_t type = 0;
      for (char c : t.value_or(std::string())) type = c >= '0' && c <= '9' && type < 1000000 ? type * 10 + (c - '0') : 0;
      if (block > 0 && type >= 1 && type <= types.size() && types[type - 1] == "XLDAPR") marks.insert(block);
    }
  }
  return marks;
}

}  // namespace detail

}  // namespace velmora_ooxml::xlsx
