// The workbook part (sheet list, defined names) and the shared-string table.
#include <algorithm>
#include <charconv>
#include <map>
#include <set>

#include "velmora/ooxml/xlsx_reader.h"
#include "xlsx/xlsx_read_package.h"
#include "xlsx/xlsx_read_text.h"

namespace velmora_ooxml::xlsx {

using velmora_zipxml::Event;
using velmora_zipxml::EventKind;
using velmora_zipxml::XmlReader;
using velmora_model::calc::CellError;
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

std::optional<velmora_model::calc::SheetProtection> parse_book_protection(std::string_view xml) {
  XmlReader reader(xml);
  for (Event e = reader.next(); !done(e); e = reader.next()) {
    if ((e.kind != EventKind::Start && e.kind != EventKind::Empty)) continue;
    const std::string_view name = e.tag.local_name();
    if (name == "sheets") break;
    if (name != "workbookProtection") continue;
    const auto lock = get_attr(e.tag, "lockStructure");
    if (!lock || !(*lock == "1" || *lock == "true")) return std::nullopt;
    const auto text = [&](std::string_view attr) -> std::optional<std::string> {
      const auto v = get_attr(e.tag, attr);
      if (!v || trim_unicode_whitespace(*v).empty()) return std::nullopt;
      return std::string(*v);
    };
    velmora_model::calc::SheetProtection p;
    p.password = text("workbookPassword");
    p.algorithm = text("workbookAlgorithmName");
    p.hash = text("workbookHashValue");
    p.salt = text("workbookSaltValue");
    if (const auto n = get_attr(e.tag, "workbookSpinCount")) p.spin_count = parse_u32(*n);
    return p;
  }
  return std::nullopt;
}

std::size_t parse_active_tab(std::string_view xml) {
  XmlReader reader(xml);
  for (Event e = reader.next(); !done(e); e = reader.next()) {
    if ((e.kind == EventKind::Start || e.kind == EventKind::Empty) && e.tag.local_name() == "workbookView") {
      const auto v = get_attr(e.tag, "activeTab");
      const auto n = v ? parse_u32(*v) : std::nullopt;
      return n ? *n : 0;
    }
    if ((e.kind == EventKind::Start || e.kind == EventKind::Empty) && e.tag.local_name() == "sheets") break;
  }
  return 0;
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

namespace {
std::uint64_t small_number(std::string_view text) {
  std::uint64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9' || n >= 1000000) return UINT64_MAX;
    n = n * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return text.empty() ? UINT64_MAX : n;
}
}  // namespace

std::map<std::uint64_t, CellError> parse_value_errors(std::string_view metadata, std::string_view rich_values,
                                                      std::string_view structures) {
  // Where each structure keeps errorType, for the error structures.
  std::vector<std::size_t> error_key;
  {
    XmlReader reader(structures);
    std::size_t key = 0;
    for (Event e = reader.next(); !done(e); e = reader.next()) {
      if (e.kind != EventKind::Start && e.kind != EventKind::Empty) continue;
      const std::string_view name = e.tag.local_name();
      if (name == "s") {
        error_key.push_back(get_attr(e.tag, "t").value_or(std::string()) == "_error" ? SIZE_MAX - 1 : SIZE_MAX);
        key = 0;
      } else if (name == "k" && !error_key.empty()) {
        if (error_key.back() == SIZE_MAX - 1 && get_attr(e.tag, "n").value_or(std::string()) == "errorType") {
          error_key.back() = key;
        }
        ++key;
      }
    }
  }
  // The error type of each rich value, or none.
  std::vector<std::uint64_t> error_of_value;
  {
    XmlReader reader(rich_values);
    std::size_t structure = SIZE_MAX, index = 0;
    bool in_v = false;
    for (Event e = reader.next(); !done(e); e = reader.next()) {
      const std::string_view name = e.tag.local_name();
      if (e.kind == EventKind::Start && name == "rv") {
        const std::uint64_t s = small_number(get_attr(e.tag, "s").value_or(std::string()));
        structure = s < error_key.size() ? error_key[s] : SIZE_MAX;
        index = 0;
        error_of_value.push_back(UINT64_MAX);
      } else if (e.kind == EventKind::Empty && name == "rv") {
        error_of_value.push_back(UINT64_MAX);
      } else if (e.kind == EventKind::Start && name == "v") {
        in_v = true;
      } else if (e.kind == EventKind::End && name == "v") {
        in_v = false;
        ++index;
      } else if (e.kind == EventKind::Text && in_v && !error_of_value.empty() && index == structure) {
        error_of_value.back() = small_number(e.text);
      }
    }
  }
  std::map<std::uint64_t, CellError> out;
  std::vector<std::string> types;               // by number from 1
  std::vector<std::uint64_t> future_rich;       // the rich value of each XLRICHVALUE block
  XmlReader reader(metadata);
  std::string section, future;
  std::uint64_t block = 0;
  for (Event e = reader.next(); !done(e); e = reader.next()) {
    const std::string_view name = e.tag.local_name();
    if (e.kind == EventKind::End && (name == "futureMetadata" || name == "valueMetadata")) section.clear();
    if (e.kind != EventKind::Start && e.kind != EventKind::Empty) continue;
    if (name == "metadataType") {
      types.push_back(get_attr(e.tag, "name").value_or(std::string()));
    } else if (name == "futureMetadata" && e.kind == EventKind::Start) {
      section = "future";
      future = get_attr(e.tag, "name").value_or(std::string());
    } else if (name == "valueMetadata" && e.kind == EventKind::Start) {
      section = "value";
      block = 0;
    } else if (section == "future" && future == "XLRICHVALUE" && name == "bk") {
      future_rich.push_back(UINT64_MAX);
    } else if (section == "future" && name == "rvb" && !future_rich.empty()) {
      future_rich.back() = small_number(get_attr(e.tag, "i").value_or(std::string()));
    } else if (section == "value" && name == "bk") {
      ++block;
    } else if (section == "value" && name == "rc" && block > 0) {
      const std::uint64_t t = small_number(get_attr(e.tag, "t").value_or(std::string()));
      const std::uint64_t v = small_number(get_attr(e.tag, "v").value_or(std::string()));
      if (t < 1 || t > types.size() || types[t - 1] != "XLRICHVALUE" || v >= future_rich.size()) continue;
      const std::uint64_t rich = future_rich[v];
      if (rich >= error_of_value.size()) continue;
      // The error type counts as ERROR.TYPE does, from 0.
      static constexpr std::pair<std::uint64_t, CellError> kErrors[] = {
          {0, CellError::Null}, {1, CellError::Div0}, {2, CellError::Value}, {3, CellError::Ref},
          {4, CellError::Name}, {5, CellError::Num},  {6, CellError::Na},    {7, CellError::GettingData},
          {8, CellError::Spill}, {13, CellError::Calc}};
      for (const auto& [code, error] : kErrors) {
        if (code == error_of_value[rich]) out[block] = error;
      }
    }
  }
  return out;
}

}  // namespace detail

}  // namespace velmora_ooxml::xlsx
