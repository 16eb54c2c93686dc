// The small parts around the body: header and footer texts, comments, and the numbering and
// style facts that tell bullet lists from numbered ones.
#include <algorithm>

#include "docx/docx_shared.h"
#include "velmora/model/writer/header_fields.h"
#include "velmora/ooxml/docx_reader.h"
#include "velmora/zipxml/xml_reader.h"
#include "velmora/zipxml/xml_utils.h"

namespace velmora_ooxml::docx {
namespace {

namespace xml = velmora_zipxml::xml;
using velmora_model::writer::HeaderFooter;
using velmora_model::writer::WriterComment;
using velmora_zipxml::xml_utils::decode_general_ref;
using velmora_zipxml::xml_utils::decode_text;
using velmora_zipxml::xml_utils::get_attr;
using namespace detail;

// Calls on_event for every event before the end of the text or the first syntax error.
template <class F>
void each_event(std::string_view text, F&& on_event) {
  xml::XmlReader reader(text);
  for (xml::Event e = reader.next(); e.kind != xml::EventKind::Eof && e.kind != xml::EventKind::Error;
       e = reader.next()) {
    on_event(e);
  }
}

std::string event_text(const xml::Event& e) {
  return e.kind == xml::EventKind::Text ? decode_text(e.text) : decode_general_ref(e.text);
}

}  // namespace

std::pair<HeaderFooter, std::optional<std::string>> parse_simple_hf(std::string_view text) {
  std::vector<std::string> segments(1);
  bool in_text = false, in_run = false, page = false;
  std::optional<std::string> watermark;
  // A page number is the model's page field; the number Word left in it is not header text.
  // Other fields keep the text they show.
  auto is_page = [](std::string code) {
    std::transform(code.begin(), code.end(), code.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
    const std::string_view t = trim_ascii(code);
    return t.substr(0, t.find_first_of(" \t\\")) == "PAGE";
  };
  enum class Field { None, Code, Result } field = Field::None;
  bool page_field = false, in_instr = false;
  // The codes of the fields the model keeps, and whether the field being read is one (the mark
  // that opens it written, its close still to come).
  std::vector<std::string> codes;
  bool marked = false;
  auto kept_kind = [](std::string_view code) {
    const std::string kind = velmora_model::writer::field_kind(code);
    for (std::string_view k : {"PAGE", "NUMPAGES", "SECTIONPAGES", "DATE", "TIME", "AUTHOR", "TITLE", "FILENAME"}) {
      if (kind == k) return true;
    }
    return false;
  };
  auto open_field = [&](std::string_view code) {
    if (marked || !kept_kind(code)) return;
    segments.back() += velmora_model::writer::field_open(codes.size());
    codes.emplace_back(trim_ascii(code));
    marked = true;
  };
  auto close_field = [&] {
    if (marked) segments.back() += velmora_model::writer::kFieldClose;
    marked = false;
  };
  // The alignment of the paragraph holding the text: a lone text stands where it aligns.
  std::string align;
  std::string instr;
  each_event(text, [&](const xml::Event& e) {
    const bool opens = e.kind == xml::EventKind::Start || e.kind == xml::EventKind::Empty;
    const std::string_view name = e.tag.local_name();
    if (e.kind == xml::EventKind::Start && name == "t") in_text = true;
    if (e.kind == xml::EventKind::Start && name == "r") in_run = true;
    if (e.kind == xml::EventKind::End && name == "t") in_text = false;
    if (e.kind == xml::EventKind::End && name == "r") in_run = false;
    if (name == "instrText") in_instr = e.kind == xml::EventKind::Start;
    if ((e.kind == xml::EventKind::Text || e.kind == xml::EventKind::GeneralRef) && in_instr) instr += event_text(e);
    if ((e.kind == xml::EventKind::Text || e.kind == xml::EventKind::GeneralRef) && in_text &&
        field != Field::Code && !(field == Field::Result && page_field)) {
      segments.back() += event_text(e);
    }
    if (e.kind == xml::EventKind::Empty && name == "tab" && in_run && segments.size() <= 2) {
      segments.emplace_back();
    }
    if (opens && name == "jc" && align.empty() && segments.size() == 1 && segments[0].empty()) {
      align = get_attr(e.tag, "val").value_or(std::string());
    }
    if (opens && name == "textpath") {
      const std::string s(trim_ascii(get_attr(e.tag, "string").value_or(std::string())));
      if (!s.empty()) watermark = s;
    }
    if (opens && name == "fldSimple") {
      const std::string code = get_attr(e.tag, "instr").value_or(std::string());
      page_field = is_page(code);
      page = page || page_field;
      field = e.kind == xml::EventKind::Empty ? Field::None : Field::Result;
      open_field(code);
      if (e.kind == xml::EventKind::Empty) close_field();
    }
    if (e.kind == xml::EventKind::End && name == "fldSimple") {
      field = Field::None;
      close_field();
    }
    if (opens && name == "fldChar") {
      const std::string type = get_attr(e.tag, "fldCharType").value_or(std::string());
      if (type == "begin") {
        field = Field::Code;
        instr.clear();
      } else if (type == "separate" || type == "end") {
        page_field = is_page(instr);
        page = page || page_field;
        if (field == Field::Code) open_field(instr);
        if (type == "end") close_field();
        field = type == "separate" ? Field::Result : Field::None;
      }
    }
  });
  for (auto& s : segments) s = velmora_model::writer::trim_marked(s, codes);
  HeaderFooter hf;
  if (segments.size() == 1) {
    (align == "center" ? hf.center : align == "right" || align == "end" ? hf.right : hf.left) = std::move(segments[0]);
  } else {
    hf.left = std::move(segments[0]);
    hf.center = std::move(segments[1]);
    if (segments.size() == 3) hf.right = std::move(segments[2]);
  }
  hf.show_page_number = page;
  velmora_model::writer::settle_fields(hf, codes);
  return {std::move(hf), std::move(watermark)};
}

std::vector<WriterComment> parse_comments_xml(std::string_view text) {
  std::vector<WriterComment> comments;
  WriterComment current;
  bool in_comment = false, in_text = false, quote_para = false;
  std::string para;
  each_event(text, [&](const xml::Event& e) {
    const std::string_view name = e.tag.local_name();
    switch (e.kind) {
      case xml::EventKind::Start:
        if (name == "comment") {
          current = WriterComment{};
          current.id = get_attr(e.tag, "id").value_or("cmt-" + std::to_string(comments.size() + 1));
          current.author = get_attr(e.tag, "author").value_or("Author");
          current.created_at = get_attr(e.tag, "date").value_or(std::string());
          current.resolved = get_attr(e.tag, "initials") == std::optional<std::string>("DONE");
          in_comment = true;
        } else if (in_comment && name == "p") {
          para.clear();
          quote_para = false;
        } else if (in_comment && name == "t") {
          in_text = true;
        }
        break;
      case xml::EventKind::Empty:
        if (in_comment && name == "pStyle" && get_attr(e.tag, "val") == std::optional<std::string>("CommentQuote")) {
          quote_para = true;
        }
        break;
      case xml::EventKind::End:
        if (name == "t") {
          in_text = false;
        } else if (in_comment && name == "p") {
          if (quote_para) {
            current.quote = para;
          } else {
            if (!current.text.empty()) current.text += '\n';
            current.text += para;
          }
        } else if (in_comment && name == "comment") {
          comments.push_back(std::move(current));
          in_comment = false;
        }
        break;
      case xml::EventKind::Text:
      case xml::EventKind::GeneralRef:
        if (in_comment && in_text) para += event_text(e);
        break;
      default:
        break;
    }
  });
  return comments;
}

std::optional<DocxListKind> DocxNumbering::kind(std::string_view num_id, int level) const {
  const auto it = levels_by_num_id.find(num_id);
  if (it == levels_by_num_id.end()) return std::nullopt;
  // A level the numbering leaves undefined shows like the nearest defined one above it.
  for (int l = level; l >= 0; --l) {
    if (auto k = it->second.find(l); k != it->second.end()) return k->second;
  }
  return std::nullopt;
}

const DocxLevel* DocxNumbering::label(std::string_view num_id, int level) const {
  const auto it = labels_by_num_id.find(num_id);
  if (it == labels_by_num_id.end()) return nullptr;
  const auto l = it->second.find(level);
  return l == it->second.end() ? nullptr : &l->second;
}

std::optional<std::string> DocxNumbering::style_num_id(std::string_view style_id) const {
  const auto it = num_id_by_style.find(style_id);
  return it == num_id_by_style.end() ? std::nullopt : std::optional<std::string>(it->second);
}

std::optional<int> DocxNumbering::style_indent(std::string_view style_id) const {
  // A basedOn loop gives up after as many steps as any real chain needs.
  for (int steps = 0; steps < 32; ++steps) {
    if (auto it = indent_by_style.find(style_id); it != indent_by_style.end()) return it->second;
    const auto base = paragraph_based_on.find(style_id);
    if (base == paragraph_based_on.end()) return std::nullopt;
    style_id = base->second;
  }
  return std::nullopt;
}

bool DocxNumbering::style_contextual(std::string_view style_id) const {
  for (int steps = 0; steps < 32; ++steps) {
    if (auto it = contextual_by_style.find(style_id); it != contextual_by_style.end()) return it->second;
    const auto base = paragraph_based_on.find(style_id);
    if (base == paragraph_based_on.end()) return false;
    style_id = base->second;
  }
  return false;
}

bool DocxNumbering::style_right_to_left(std::string_view style_id) const {
  // Most files have no right-to-left style: every paragraph would walk its style's bases for none.
  if (bidi_by_style.empty()) return false;
  for (int steps = 0; steps < 32; ++steps) {
    if (auto it = bidi_by_style.find(style_id); it != bidi_by_style.end()) return it->second;
    const auto base = paragraph_based_on.find(style_id);
    if (base == paragraph_based_on.end()) return false;
    style_id = base->second;
  }
  return false;
}

namespace {

DocxListKind kind_of_format(std::string_view fmt) {
  if (fmt == "bullet") return DocxListKind::bullet;
  if (fmt == "none") return DocxListKind::none;
  return DocxListKind::ordered;
}

// A w:ind's left edge: "start" as the newer files name it, else "left".
std::optional<int> left_indent(const xml::Tag& tag) {
  auto v = get_attr(tag, "start");
  if (!v) v = get_attr(tag, "left");
  return v ? parse_integer<int>(*v) : std::nullopt;
}

std::optional<int> level_attr(const xml::Tag& tag, std::string_view name) {
  const auto v = get_attr(tag, name);
  const auto n = v ? parse_integer<int>(*v) : std::nullopt;
  if (!n || *n < 0 || *n > 8) return std::nullopt;
  return n;
}

}  // namespace

std::optional<std::size_t> detail::cell_margin_side(std::string_view name) {
  if (name == "top") return 0;
  if (name == "bottom") return 1;
  if (name == "left" || name == "start") return 2;
  if (name == "right" || name == "end") return 3;
  return std::nullopt;
}

std::optional<double> detail::cell_margin_twips(const xml::Tag& tag) {
  // Only widths in twentieths of a point say where text stands; "nil" is none.
  const std::string type = get_attr(tag, "type").value_or("dxa");
  if (type == "nil") return 0.0;
  if (type != "dxa") return std::nullopt;
  const auto w = get_attr(tag, "w");
  const auto twips = w ? parse_decimal(*w) : std::nullopt;
  if (!twips || !std::isfinite(*twips)) return std::nullopt;
  return std::max(*twips, 0.0);
}

bool detail::border_shows(const xml::Tag& tag) {
  const auto v = get_attr(tag, "val");
  return v && *v != "none" && *v != "nil";
}

std::optional<bool> DocxNumbering::table_style_borders(const std::optional<std::string>& style_id) const {
  const std::string* id = style_id ? &*style_id : (default_table_style ? &*default_table_style : nullptr);
  for (int steps = 0; steps < 32; ++steps) {
    if (!id) return false;
    const auto it = table_styles.find(*id);
    if (it == table_styles.end()) return std::nullopt;
    if (it->second.borders) return *it->second.borders;
    id = it->second.based_on.empty() ? nullptr : &it->second.based_on;
  }
  return std::nullopt;
}

const std::map<std::string, std::string, std::less<>>* DocxNumbering::table_style_lines(
    const std::optional<std::string>& style_id) const {
  const std::string* id = style_id ? &*style_id : (default_table_style ? &*default_table_style : nullptr);
  for (int steps = 0; id && steps < 32; ++steps) {
    const auto it = table_styles.find(*id);
    if (it == table_styles.end()) return nullptr;
    if (it->second.borders) return &it->second.lines;
    id = it->second.based_on.empty() ? nullptr : &it->second.based_on;
  }
  return nullptr;
}

velmora_model::writer::CellPadding DocxNumbering::table_cell_padding(const std::optional<std::string>& style_id) const {
  std::array<std::optional<double>, 4> margins;
  const std::string* id = style_id ? &*style_id : (default_table_style ? &*default_table_style : nullptr);
  for (int steps = 0; id && steps < 32; ++steps) {
    const auto it = table_styles.find(*id);
    if (it == table_styles.end()) break;
    for (std::size_t i = 0; i < margins.size(); ++i) {
      if (!margins[i]) margins[i] = it->second.cell_margins[i];
    }
    id = it->second.based_on.empty() ? nullptr : &it->second.based_on;
  }
  return {margins[0].value_or(0) / 20.0, margins[1].value_or(0) / 20.0, margins[2].value_or(kWordCellMarginTwips) / 20.0,
          margins[3].value_or(kWordCellMarginTwips) / 20.0};
}

int docx_compatibility_mode(std::string_view settings_xml) {
  int mode = 0;
  each_event(settings_xml, [&](const xml::Event& e) {
    if ((e.kind == xml::EventKind::Start || e.kind == xml::EventKind::Empty) && e.tag.local_name() == "compatSetting" &&
        get_attr(e.tag, "name") == std::optional<std::string>("compatibilityMode")) {
      const auto v = get_attr(e.tag, "val");
      if (auto n = v ? parse_integer<int>(*v) : std::nullopt) mode = *n;
    }
  });
  return mode;
}

DocxNumbering parse_docx_numbering(std::string_view numbering_xml, std::string_view styles_xml) {
  // abstractNumId -> level kinds; read first, then resolved through each num, whose level
  // overrides may redefine single levels.
  std::map<std::string, std::map<int, DocxListKind>, std::less<>> abstract_levels;
  std::map<std::string, std::map<int, DocxLevel>, std::less<>> abstract_labels;
  struct Num {
    std::string id;
    std::string abstract;
    std::map<int, DocxListKind> overrides;
    std::map<int, DocxLevel> label_overrides;
    std::map<int, std::uint32_t> start_overrides;
  };
  std::vector<Num> nums;
  {
    std::optional<std::string> abstract_id;
    std::optional<int> level;
    bool in_num = false;
    each_event(numbering_xml, [&](const xml::Event& e) {
      const std::string_view name = e.tag.local_name();
      const bool opens = e.kind == xml::EventKind::Start || e.kind == xml::EventKind::Empty;
      if (e.kind == xml::EventKind::Start && name == "abstractNum") abstract_id = get_attr(e.tag, "abstractNumId");
      if (e.kind == xml::EventKind::End && name == "abstractNum") abstract_id.reset();
      if (e.kind == xml::EventKind::Start && name == "lvl") level = level_attr(e.tag, "ilvl");
      if (e.kind == xml::EventKind::End && name == "lvl") level.reset();
      if (e.kind == xml::EventKind::Start && name == "lvlOverride") level = level_attr(e.tag, "ilvl");
      if (e.kind == xml::EventKind::End && name == "lvlOverride") level.reset();
      if (opens && name == "numFmt" && level) {
        const std::string format = get_attr(e.tag, "val").value_or("decimal");
        const DocxListKind k = kind_of_format(format);
        if (in_num && !nums.empty()) {
          nums.back().overrides.insert_or_assign(*level, k);
          nums.back().label_overrides[*level].format = format;
        } else if (abstract_id) {
          abstract_levels[*abstract_id].try_emplace(*level, k);
          abstract_labels[*abstract_id][*level].format = format;
        }
      }
      if (opens && (name == "lvlText" || name == "start" || name == "startOverride") && level) {
        const auto val = get_attr(e.tag, "val");
        if (name == "startOverride") {
          const auto n = val ? parse_integer<std::uint32_t>(*val) : std::nullopt;
          if (in_num && !nums.empty() && n) nums.back().start_overrides.insert_or_assign(*level, *n);
        } else {
          DocxLevel* target = in_num && !nums.empty() ? &nums.back().label_overrides[*level]
                              : abstract_id           ? &abstract_labels[*abstract_id][*level]
                                                      : nullptr;
          if (target && name == "lvlText") target->text = val;
          if (target && name == "start") target->start = val ? parse_integer<std::uint32_t>(*val).value_or(1) : 1;
        }
      }
      if (opens && name == "ind" && level) {
        DocxLevel* target = in_num && !nums.empty() ? &nums.back().label_overrides[*level]
                            : abstract_id           ? &abstract_labels[*abstract_id][*level]
                                                    : nullptr;
        if (target) {
          target->indent = left_indent(e.tag);
          if (auto v = get_attr(e.tag, "hanging")) {
            target->hanging = parse_integer<int>(*v);
          } else if (auto first = get_attr(e.tag, "firstLine")) {
            if (auto n = parse_integer<int>(*first)) target->hanging = -*n;
          }
        }
      }
      if (opens && name == "rFonts" && level) {
        DocxLevel* target = in_num && !nums.empty() ? &nums.back().label_overrides[*level]
                            : abstract_id           ? &abstract_labels[*abstract_id][*level]
                                                    : nullptr;
        auto face = get_attr(e.tag, "ascii");
        if (!face) face = get_attr(e.tag, "hAnsi");
        if (target && face) target->font = std::move(face);
      }
      if (opens && name == "sz" && level) {
        DocxLevel* target = in_num && !nums.empty() ? &nums.back().label_overrides[*level]
                            : abstract_id           ? &abstract_labels[*abstract_id][*level]
                                                    : nullptr;
        const auto v = get_attr(e.tag, "val");
        const auto half_points = v ? parse_integer<int>(*v) : std::nullopt;
        if (target && half_points && *half_points > 0 && *half_points <= 3276) target->size_pt = *half_points / 2.0;
      }
      if (e.kind == xml::EventKind::Start && name == "num") {
        in_num = true;
        nums.push_back(Num{get_attr(e.tag, "numId").value_or(std::string()), {}, {}});
      }
      if (e.kind == xml::EventKind::End && name == "num") in_num = false;
      if (opens && name == "abstractNumId" && in_num && !nums.empty()) {
        if (auto v = get_attr(e.tag, "val")) nums.back().abstract = *v;
      }
    });
  }
  DocxNumbering out;
  for (Num& num : nums) {
    auto it = abstract_levels.find(num.abstract);
    if (it == abstract_levels.end() && num.overrides.empty()) continue;
    std::map<int, DocxListKind> levels = it == abstract_levels.end() ? std::map<int, DocxListKind>{} : it->second;
    for (const auto& [l, k] : num.overrides) levels.insert_or_assign(l, k);
    out.levels_by_num_id.insert_or_assign(num.id, std::move(levels));
    auto labels_it = abstract_labels.find(num.abstract);
    std::map<int, DocxLevel> labels = labels_it == abstract_labels.end() ? std::map<int, DocxLevel>{} : labels_it->second;
    // An override that redefines a level replaces it whole.
    for (auto& [l, label] : num.label_overrides) {
      if (!label.format.empty()) labels.insert_or_assign(l, std::move(label));
    }
    for (const auto& [l, start] : num.start_overrides) labels[l].start = start;
    out.labels_by_num_id.insert_or_assign(num.id, std::move(labels));
  }
  std::optional<std::string> style;
  bool in_ppr = false;
  if (!styles_xml.empty()) out.paragraph_styles.emplace();
  std::optional<std::string> table_style;
  bool in_table_borders = false;
  bool in_cell_margins = false;
  bool in_style_part = false;
  std::optional<std::string> any_style;
  // The character style being read, and whether its run properties (not a tracked change's) are.
  DocxNumbering::CharacterStyle* character = nullptr;
  bool in_character_props = false;
  int changed_props = 0;
  each_event(styles_xml, [&](const xml::Event& e) {
    const std::string_view name = e.tag.local_name();
    const bool opening = e.kind == xml::EventKind::Start || e.kind == xml::EventKind::Empty;
    if (e.kind == xml::EventKind::Start && name == "style") {
      const auto id = get_attr(e.tag, "styleId");
      character = id && get_attr(e.tag, "type") == std::optional<std::string>("character") ? &out.character_styles[*id] : nullptr;
      in_character_props = false;
      changed_props = 0;
    } else if (e.kind == xml::EventKind::End && name == "style") {
      character = nullptr;
    } else if (character && opening && name == "basedOn") {
      character->based_on = get_attr(e.tag, "val").value_or(std::string());
    } else if (character && name == "rPrChange") {
      changed_props += e.kind == xml::EventKind::Start ? 1 : e.kind == xml::EventKind::End ? -1 : 0;
    } else if (character && changed_props == 0 && name == "rPr") {
      in_character_props = e.kind == xml::EventKind::Start;
    } else if (in_character_props && changed_props == 0 && opening && name != "rStyle" &&
               character->properties.size() < 64) {
      character->properties.emplace_back(std::string(e.tag.name), std::string(e.tag.attrs));
    }
    if (opening && name == "style") {
      any_style = e.kind == xml::EventKind::Start ? get_attr(e.tag, "styleId") : std::nullopt;
    } else if (e.kind == xml::EventKind::End && name == "style") {
      any_style.reset();
    } else if (any_style && opening && !in_style_part &&
               ((name == "name" && velmora_model::writer::is_code_style_name(get_attr(e.tag, "val").value_or(""))) ||
                (name == "rFonts" && velmora_model::writer::is_code_face(get_attr(e.tag, "ascii").value_or(
                                         get_attr(e.tag, "hAnsi").value_or("")))))) {
      out.code_styles.insert(*any_style);
    }
    if (opening && name == "style") {
      table_style = get_attr(e.tag, "type") == std::optional<std::string>("table") ? get_attr(e.tag, "styleId") : std::nullopt;
      if (table_style) {
        out.table_styles[*table_style];
        const auto is_default = get_attr(e.tag, "default");
        if (is_default == std::optional<std::string>("1") || is_default == std::optional<std::string>("true")) {
          out.default_table_style = table_style;
        }
      }
    } else if (table_style && opening && name == "basedOn") {
      out.table_styles[*table_style].based_on = get_attr(e.tag, "val").value_or(std::string());
    } else if (table_style && opening && name == "tblBorders" && !in_style_part) {
      // Only the whole table's borders: those of a conditional part (a header row's) do not count.
      auto& borders = out.table_styles[*table_style].borders;
      if (!borders) borders = false;
      in_table_borders = e.kind == xml::EventKind::Start;
    } else if (in_table_borders && opening && table_style) {
      auto& style = out.table_styles[*table_style];
      if (detail::border_shows(e.tag)) style.borders = true;
      if (auto line = detail::border_line(e.tag)) {
        style.lines.insert_or_assign(std::string(detail::border_side(name)), std::move(*line));
      }
    } else if (e.kind == xml::EventKind::End && name == "tblBorders") {
      in_table_borders = false;
    } else if (table_style && opening && name == "tblCellMar" && !in_style_part) {
      in_cell_margins = e.kind == xml::EventKind::Start;
    } else if (in_cell_margins && opening && table_style) {
      if (auto side = cell_margin_side(name)) out.table_styles[*table_style].cell_margins[*side] = cell_margin_twips(e.tag);
    } else if (e.kind == xml::EventKind::End && name == "tblCellMar") {
      in_cell_margins = false;
    } else if (table_style && e.kind == xml::EventKind::Start && name == "tblStylePr") {
      in_style_part = true;
    } else if (e.kind == xml::EventKind::End && name == "tblStylePr") {
      in_style_part = false;
    }
    if (e.kind == xml::EventKind::End && name == "style") table_style.reset();
    if (e.kind == xml::EventKind::Start && name == "style") {
      style = get_attr(e.tag, "type").value_or("paragraph") == "paragraph" ? get_attr(e.tag, "styleId") : std::nullopt;
    }
    if ((e.kind == xml::EventKind::Start || e.kind == xml::EventKind::Empty) && name == "style" &&
        get_attr(e.tag, "type").value_or("paragraph") == "paragraph") {
      if (auto id = get_attr(e.tag, "styleId")) out.paragraph_styles->insert(std::move(*id));
      const auto is_default = get_attr(e.tag, "default");
      if (is_default == std::optional<std::string>("1") || is_default == std::optional<std::string>("true")) {
        out.default_paragraph_style = get_attr(e.tag, "styleId");
      }
    }
    if (e.kind == xml::EventKind::End && name == "style") style.reset();
    if (e.kind == xml::EventKind::Start && name == "pPr") in_ppr = true;
    if (e.kind == xml::EventKind::End && name == "pPr") in_ppr = false;
    const bool opens = e.kind == xml::EventKind::Start || e.kind == xml::EventKind::Empty;
    if (opens && name == "numId" && style && in_ppr) {
      if (auto v = get_attr(e.tag, "val")) out.num_id_by_style.insert_or_assign(*style, *v);
    }
    if (opens && name == "ilvl" && style && in_ppr) {
      if (auto l = level_attr(e.tag, "val")) out.level_by_style.insert_or_assign(*style, *l);
    }
    if (opens && name == "ind" && style && in_ppr) {
      if (auto l = left_indent(e.tag)) out.indent_by_style.insert_or_assign(*style, *l);
    }
    if (opens && name == "contextualSpacing" && style && in_ppr) {
      const auto v = get_attr(e.tag, "val");
      out.contextual_by_style.insert_or_assign(*style, !v || !(*v == "0" || *v == "false" || *v == "off"));
    }
    if (opens && name == "bidi" && style && in_ppr) {
      const auto v = get_attr(e.tag, "val");
      out.bidi_by_style.insert_or_assign(*style, !v || !(*v == "0" || *v == "false" || *v == "off"));
    }
    if (opens && name == "basedOn" && style) {
      if (auto v = get_attr(e.tag, "val")) out.paragraph_based_on.insert_or_assign(*style, *v);
    }
  });
  return out;
}

}  // namespace velmora_ooxml::docx
