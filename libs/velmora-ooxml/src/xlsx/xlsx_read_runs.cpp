// Which cells of a worksheet show a text made of formatting runs, shared or inline: the model keeps
// the runs beside the sheet, so that an untouched cell is written back with them.
#include "velmora/model/workbook/cell_ref.h"
#include "velmora/model/workbook/sheet.h"
#include "xlsx/xlsx_read_package.h"
#include "xlsx/xlsx_read_text.h"

namespace velmora_ooxml::xlsx::detail {

using velmora_zipxml::Event;
using velmora_zipxml::EventKind;
using velmora_zipxml::XmlReader;

std::map<std::string, std::string> cells_with_runs(std::string_view xml,
                                                   const std::unordered_map<std::uint32_t, std::string>& runs) {
  std::map<std::string, std::string> out;
  std::optional<std::string> key;  // the open cell's, while it shows a shared or inline text
  bool inline_text = false;
  bool in_value = false;
  std::string value;
  // Where the open inline text starts, and whether it is made of runs we can write back.
  std::optional<std::size_t> item_start;
  bool has_runs = false, prefixed = false, in_phonetic = false;
  XmlReader reader(xml);
  for (Event e = reader.next(); e.kind != EventKind::Eof && e.kind != EventKind::Error; e = reader.next()) {
    if (is_text_event(e)) {
      if (in_value) append_event_text(e, value);
      continue;
    }
    const std::string_view name = e.tag.local_name();
    if (item_start && name != "is" && name != "c") {
      if (e.tag.name.size() != name.size()) prefixed = true;
      if (name == "rPh") in_phonetic = e.kind == EventKind::Start;
      else if (name == "r" && !in_phonetic) has_runs = true;
      continue;
    }
    if (name == "c" && e.kind == EventKind::Start) {
      key.reset();
      item_start.reset();
      const auto t = get_attr(e.tag, "t");
      const auto r = get_attr(e.tag, "r");
      const auto at = r ? velmora_model::calc::parse_cell_ref(*r) : std::nullopt;
      inline_text = t && *t == "inlineStr";
      if (t && (*t == "s" || inline_text) && at) key = velmora_model::calc::comment_key(at->row, at->col);
    } else if (name == "is" && key && inline_text) {
      if (e.kind == EventKind::Start) {
        item_start = reader.position();
        has_runs = prefixed = in_phonetic = false;
      } else if (e.kind == EventKind::End && item_start) {
        const std::size_t end_tag = xml.rfind('<', reader.position() - 1);
        if (has_runs && !prefixed && end_tag != std::string_view::npos && end_tag >= *item_start) {
          out[*key] = std::string(xml.substr(*item_start, end_tag - *item_start));
        }
        item_start.reset();
      }
    } else if (name == "v" && key && !inline_text) {
      in_value = e.kind == EventKind::Start;
      if (in_value) value.clear();
      if (e.kind != EventKind::End) continue;
      const auto index = parse_u32(velmora_json::trim_unicode_whitespace(value));
      if (!index) continue;
      if (const auto it = runs.find(*index); it != runs.end()) out[*key] = it->second;
    } else if (name == "c" && e.kind == EventKind::End) {
      key.reset();
    }
  }
  return out;
}

}  // namespace velmora_ooxml::xlsx::detail
