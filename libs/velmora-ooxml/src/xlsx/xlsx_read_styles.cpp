// The style sheet: each cell format flattened into one CellStyle, and the differential formats
// that conditional rules point at.
#include "velmora/ooxml/xlsx_reader.h"
#include "xlsx/xlsx_read_colour.h"
#include "xlsx/xlsx_read_text.h"

#include <map>
#include <unordered_map>

#include "velmora/zipxml/xml_utils.h"

namespace velmora_ooxml::xlsx {

using velmora_model::calc::BorderLine;
using velmora_model::calc::CellBorders;
using velmora_model::calc::CellHAlign;
using velmora_model::calc::CellVAlign;
using velmora_zipxml::Event;
using velmora_zipxml::EventKind;
using velmora_zipxml::Tag;
using velmora_zipxml::XmlReader;
using namespace detail;

namespace {

enum class Section { None, Fonts, Fills, Borders, CellXfs, Dxfs };

struct ParsedFont {
  std::optional<double> size;
  std::optional<std::string> name;
  std::optional<std::string> color;
  std::optional<velmora_model::calc::ThemeColor> color_theme;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  bool double_underline = false;
  bool superscript = false;
  bool subscript = false;
};

// The frame a cell's border toggle writes (xlsx_write_styles.cpp): read back as that toggle.
bool own_frame(const CellBorders& b) {
  const auto frame = [](const std::optional<BorderLine>& side) {
    return side && side->style == "thin" && side->color &&
           velmora_zipxml::xml_utils::normalize_hex_bare(*side->color) == "94A3B8";
  };
  return frame(b.left) && frame(b.right) && frame(b.top) && frame(b.bottom) && !b.diagonal_down && !b.diagonal_up;
}

// A fill as the file gave it: its pattern ("solid" where the file names none) and both colours.
struct ParsedFill {
  std::string pattern = "solid";
  std::optional<std::string> fg;
  std::optional<std::string> bg;
  std::optional<velmora_model::calc::ThemeColor> fg_theme, bg_theme;
};

bool true_attr(const Tag& tag, std::string_view name) {
  const auto v = get_attr(tag, name);
  return v && (*v == "1" || *v == "true");
}

// A `b`, `i`, `strike` or `u` element is on unless its value switches it off.
bool flag_on(const Tag& tag) {
  const auto val = get_attr(tag, "val");
  return !val || !(*val == "0" || *val == "false" || *val == "off" || *val == "none");
}

}  // namespace

// The ids other locales fill (27-36, 50-81) take the nearest English code; 0 (General) and
// 23-26 have none.
std::optional<std::string> builtin_format(std::uint32_t id) {
  static constexpr std::string_view kDate = "m/d/yyyy";
  static constexpr std::string_view kCodes[] = {
      "",
      "0",
      "0.00",
      "#,##0",
      "#,##0.00",
      "\"$\"#,##0_);\\(\"$\"#,##0\\)",
      "\"$\"#,##0_);[Red]\\(\"$\"#,##0\\)",
      "\"$\"#,##0.00_);\\(\"$\"#,##0.00\\)",
      "\"$\"#,##0.00_);[Red]\\(\"$\"#,##0.00\\)",
      "0%",
      "0.00%",
      "0.00E+00",
      "# ?/?",
      "# ??/??",
      kDate,
      "d-mmm-yy",
      "d-mmm",
      "mmm-yy",
      "h:mm AM/PM",
      "h:mm:ss AM/PM",
      "h:mm",
      "h:mm:ss",
      "m/d/yyyy h:mm",
  };
  if (id < std::size(kCodes)) {
    if (kCodes[id].empty()) return std::nullopt;
    return std::string(kCodes[id]);
  }
  switch (id) {
    case 37: return "#,##0_);(#,##0)";
    case 38: return "#,##0_);[Red](#,##0)";
    case 39: return "#,##0.00_);(#,##0.00)";
    case 40: return "#,##0.00_);[Red](#,##0.00)";
    case 41: return "_(* #,##0_);_(* \\(#,##0\\);_(* \"-\"_);_(@_)";
    case 42: return "_(\"$\"* #,##0_);_(\"$\"* \\(#,##0\\);_(\"$\"* \"-\"_);_(@_)";
    case 43: return "_(* #,##0.00_);_(* \\(#,##0.00\\);_(* \"-\"??_);_(@_)";
    case 44: return "_(\"$\"* #,##0.00_);_(\"$\"* \\(#,##0.00\\);_(\"$\"* \"-\"??_);_(@_)";
    case 45: return "mm:ss";
    case 46: return "[h]:mm:ss";
    case 47: return "mm:ss.0";
    case 48: return "##0.0E+0";
    case 49: return "@";
    default: break;
  }
  if ((id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 58)) return std::string(kDate);
  if (id >= 32 && id <= 35) return "h:mm:ss";
  // Thai locales repeat the common codes from 59 on.
  static constexpr std::uint32_t kThai[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 14, 15, 16, 17, 20, 21, 22, 45, 46, 47};
  if (id >= 59 && id - 59 < std::size(kThai)) return builtin_format(kThai[id - 59]);
  return std::nullopt;
}

namespace {

struct StyleReader {
  const std::vector<std::string>& theme;
  Section section = Section::None;
  std::vector<ParsedFont> fonts;
  ParsedFont font;
  std::vector<std::optional<ParsedFill>> fills;
  std::optional<ParsedFill> fill;
  std::vector<CellBorders> borders;
  CellBorders border;
  std::optional<BorderLine>* side = nullptr;
  // The theme colours of each border's sides, by side, beside `borders`; the side being read.
  std::vector<std::map<std::string, velmora_model::calc::ThemeColor>> border_themes;
  std::map<std::string, velmora_model::calc::ThemeColor> border_theme;
  std::string side_name;
  // The diagonal line of the border being read and the directions it is drawn in.
  std::optional<BorderLine> diagonal;
  bool diagonal_up = false, diagonal_down = false;
  std::unordered_map<std::uint32_t, std::string> formats;
  std::optional<CellStyle> xf;
  DxfFormat dxf;
  bool in_dxf_font = false;
  bool in_dxf_fill = false;
  bool in_dxf_border = false;
  ParsedStyles out;

  CellStyle build_xf(const Tag& tag) const {
    CellStyle s;
    auto index = [&](std::string_view name) -> std::optional<std::uint64_t> {
      const auto v = get_attr(tag, name);
      return v ? parse_u64(*v) : std::nullopt;
    };
    if (const auto id = index("fontId"); id && *id < fonts.size()) {
      const ParsedFont& f = fonts[*id];
      // A font without a face of its own is drawn in the workbook's default font (the first).
      s.font_family = f.name && !f.name->empty() ? f.name : fonts.front().name;
      s.font_size_pt = f.size;
      s.text_color = f.color;
      if (f.color_theme) s.theme_colors["text"] = *f.color_theme;
      s.bold = f.bold;
      s.italic = f.italic;
      s.underline = f.underline;
      s.strike = f.strike;
      s.double_underline = f.double_underline;
      s.superscript = f.superscript;
      s.subscript = f.subscript;
    }
    if (const auto id = index("fillId"); id && *id > 1 && *id < fills.size() && fills[*id]) {
      const ParsedFill& f = *fills[*id];
      if (f.pattern == "solid") {
        s.fill_color = f.fg;
        if (f.fg_theme) s.theme_colors["fill"] = *f.fg_theme;
      } else if (f.pattern != "none") {
        s.fill_pattern = f.pattern;
        s.fill_color = f.fg;
        s.pattern_back = f.bg;
        if (f.fg_theme) s.theme_colors["fill"] = *f.fg_theme;
        if (f.bg_theme) s.theme_colors["patternBack"] = *f.bg_theme;
      }
    }
    if (const auto id = index("borderId"); id && *id < borders.size()) {
      const CellBorders& b = borders[*id];
      if (b.left || b.right || b.top || b.bottom) s.border_all = true;
      if ((s.border_all || b.diagonal_down || b.diagonal_up) && !own_frame(b)) {
        s.borders = b;
        s.theme_colors.insert(border_themes[*id].begin(), border_themes[*id].end());
      }
    }
    if (const auto v = get_attr(tag, "numFmtId")) {
      if (const auto id = parse_u32(*v)) {
        const auto it = formats.find(*id);
        s.format_code = it != formats.end() ? std::optional<std::string>(it->second) : builtin_format(*id);
      }
    }
    return s;
  }

  // What a differential format sets beside its colours.
  void dxf_leaf(const Tag& tag, std::string_view name) {
    if (in_dxf_font) {
      if (name == "b") dxf.bold = flag_on(tag);
      else if (name == "i") dxf.italic = flag_on(tag);
      else if (name == "u") dxf.underline = flag_on(tag);
      else if (name == "strike") dxf.strike = flag_on(tag);
      else if (name == "sz") {
        const auto v = get_attr(tag, "val");
        dxf.size = v ? parse_finite(*v) : std::nullopt;
      }
    } else if (in_dxf_border) {
      border_leaf(tag, name);
    } else if (name == "numFmt") {
      // Its id is the format's own; the code is what counts.
      if (auto code = get_attr(tag, "formatCode")) dxf.format_code = std::move(*code);
      else if (const auto id = get_attr(tag, "numFmtId")) {
        if (const auto n = parse_u32(*id)) dxf.format_code = builtin_format(*n);
      }
    }
  }

  void leaf(const Tag& tag) {
    const std::string_view name = tag.local_name();
    if (section == Section::Dxfs) return dxf_leaf(tag, name);
    if (section == Section::Fonts) {
      if (name == "b") font.bold = flag_on(tag);
      else if (name == "i") font.italic = flag_on(tag);
      else if (name == "u") {
        font.underline = flag_on(tag);
        font.double_underline = get_attr(tag, "val").value_or("").starts_with("double");
      } else if (name == "strike") font.strike = flag_on(tag);
      else if (name == "vertAlign") {
        const auto v = get_attr(tag, "val");
        font.superscript = v == "superscript";
        font.subscript = v == "subscript";
      } else if (name == "sz") {
        const auto v = get_attr(tag, "val");
        font.size = v ? parse_finite(*v) : std::nullopt;
      } else if (name == "name") font.name = get_attr(tag, "val");
      else if (name == "color") {
        font.color = cell_colour(tag, theme);
        font.color_theme = theme_colour(tag, font.color);
      }
    } else if (section == Section::Fills && fill && (name == "fgColor" || name == "bgColor")) {
      auto& colour = name == "fgColor" ? fill->fg : fill->bg;
      colour = cell_colour(tag, theme);
      (name == "fgColor" ? fill->fg_theme : fill->bg_theme) = theme_colour(tag, colour);
    } else if (section == Section::Fills && fill && name == "patternFill") {
      fill->pattern = get_attr(tag, "patternType").value_or("solid");
    } else if (section == Section::Borders) {
      border_leaf(tag, name);
    }
    if (name == "numFmt") {
      const auto id = get_attr(tag, "numFmtId");
      auto code = get_attr(tag, "formatCode");
      if (id && code) {
        if (const auto n = parse_u32(*id)) formats[*n] = std::move(*code);
      }
    } else if (name == "alignment" && section == Section::CellXfs && xf) {
      if (const auto h = get_attr(tag, "horizontal")) {
        xf->h_align = *h == "left"               ? CellHAlign::Left
                      : *h == "center"           ? CellHAlign::Center
                      : *h == "right"            ? CellHAlign::Right
                      : *h == "justify"          ? CellHAlign::Justify
                      : *h == "fill"             ? CellHAlign::Fill
                      : *h == "centerContinuous" ? CellHAlign::CenterAcross
                      : *h == "distributed"      ? CellHAlign::Distributed
                                                 : CellHAlign::General;
      }
      if (const auto v = get_attr(tag, "vertical")) {
        xf->v_align = *v == "top"           ? CellVAlign::Top
                      : *v == "bottom"      ? CellVAlign::Bottom
                      : *v == "justify"     ? CellVAlign::Justify
                      : *v == "distributed" ? CellVAlign::Distributed
                                            : CellVAlign::Middle;
      }
      if (true_attr(tag, "wrapText")) xf->wrap_text = true;
      if (true_attr(tag, "shrinkToFit")) xf->shrink_to_fit = true;
      if (const auto v = get_attr(tag, "indent")) {
        if (const auto n = parse_u32(*v); n && *n > 0) xf->indent = std::min<std::uint32_t>(*n, 250);
      }
      // 1 to 90 turn the text up, 91 to 180 down by the amount over 90, 255 stacks the letters.
      if (const auto v = get_attr(tag, "textRotation")) {
        if (const auto n = parse_u32(*v)) {
          if (*n == 255) xf->stacked = true;
          else if (*n > 0 && *n <= 90) xf->rotation = static_cast<std::int32_t>(*n);
          else if (*n > 90 && *n <= 180) xf->rotation = 90 - static_cast<std::int32_t>(*n);
        }
      }
    } else if (name == "protection" && section == Section::CellXfs && xf) {
      if (const auto locked = get_attr(tag, "locked")) xf->unlocked = *locked == "0" || *locked == "false";
      xf->hide_formula = true_attr(tag, "hidden");
    }
  }

  // A side with a line style, and the colour inside it; "start" and "end" are the newer names
  // of left and right.
  void border_leaf(const Tag& tag, std::string_view name) {
    if (name == "color") {
      if (side && *side) {
        (*side)->color = cell_colour(tag, theme);
        if (const auto t = theme_colour(tag, (*side)->color); t && section == Section::Borders) border_theme[std::string(side_name)] = *t;
      }
      return;
    }
    side = name == "left" || name == "start" ? &border.left
           : name == "right" || name == "end" ? &border.right
           : name == "top"                    ? &border.top
           : name == "bottom"                 ? &border.bottom
           : name == "diagonal"               ? &diagonal
                                              : nullptr;
    if (!side) return;
    side_name = name == "start" ? "left" : name == "end" ? "right" : name;
    border_theme.erase(std::string(side_name));
    const auto style = get_attr(tag, "style");
    if (style && *style != "none" && !style->empty()) *side = BorderLine{std::string(*style), std::nullopt};
    else side->reset();
  }

  static std::optional<Section> section_of(std::string_view name) {
    if (name == "fonts") return Section::Fonts;
    if (name == "fills") return Section::Fills;
    if (name == "borders") return Section::Borders;
    if (name == "cellXfs") return Section::CellXfs;
    if (name == "dxfs") return Section::Dxfs;
    return std::nullopt;
  }

  void start(const Tag& tag) {
    const std::string_view name = tag.local_name();
    if (const auto s = section_of(name)) {
      section = *s;
    } else if (name == "font" && section == Section::Fonts) {
      font = ParsedFont{};
    } else if (name == "font" && section == Section::Dxfs) {
      in_dxf_font = true;
    } else if (name == "fill" && section == Section::Fills) {
      fill.emplace();
    } else if (name == "border" && section == Section::Borders) {
      border = CellBorders{};
      border_theme.clear();
      side = nullptr;
      diagonal.reset();
      diagonal_up = true_attr(tag, "diagonalUp");
      diagonal_down = true_attr(tag, "diagonalDown");
    } else if (name == "fill" && section == Section::Dxfs) {
      in_dxf_fill = true;
    } else if (name == "border" && section == Section::Dxfs) {
      in_dxf_border = true;
      border = CellBorders{};
      side = nullptr;
      diagonal.reset();
      diagonal_up = true_attr(tag, "diagonalUp");
      diagonal_down = true_attr(tag, "diagonalDown");
    } else if (name == "xf" && section == Section::CellXfs) {
      xf = build_xf(tag);
    } else if (name == "dxf" && section == Section::Dxfs) {
      dxf = DxfFormat{};
      in_dxf_font = in_dxf_fill = in_dxf_border = false;
    } else {
      leaf(tag);
    }
  }

  void empty(const Tag& tag) {
    const std::string_view name = tag.local_name();
    if (name == "xf" && section == Section::CellXfs) {
      out.cell_xfs.push_back(build_xf(tag));
    } else if (name == "font" && section == Section::Fonts) {
      fonts.emplace_back();
    } else if (name == "fill" && section == Section::Fills) {
      fills.emplace_back();
    } else if (name == "border" && section == Section::Borders) {
      borders.emplace_back();
      border_themes.emplace_back();
    } else if (name == "dxf" && section == Section::Dxfs) {
      out.dxfs.emplace_back();
    } else if (section == Section::Dxfs && name == "color" && in_dxf_font) {
      dxf.text = cell_colour(tag, theme);
      if (auto t = theme_colour(tag, dxf.text)) dxf.theme_colors["text"] = *t;
    } else if (section == Section::Dxfs && (name == "fgColor" || name == "bgColor") && in_dxf_fill) {
      if (auto c = cell_colour(tag, theme)) {
        dxf.fill = std::move(c);
        if (auto t = theme_colour(tag, dxf.fill)) dxf.theme_colors["fill"] = *t;
      }
    } else {
      leaf(tag);
    }
  }

  void end(const Tag& tag) {
    const std::string_view name = tag.local_name();
    if (name == "xf" && section == Section::CellXfs) {
      if (xf) out.cell_xfs.push_back(std::move(*xf));
      xf.reset();
    } else if (name == "font") {
      if (section == Section::Fonts) {
        if (fonts.empty() && font.size && *font.size > 0) out.default_font_pt = *font.size;
        if (fonts.empty() && font.name && !font.name->empty()) out.default_font_name = font.name;
        fonts.push_back(font);
      }
      else if (section == Section::Dxfs) in_dxf_font = false;
    } else if (name == "fill") {
      if (section == Section::Fills) fills.push_back(std::move(fill));
      else if (section == Section::Dxfs) in_dxf_fill = false;
      fill.reset();
    } else if (name == "border" && section == Section::Borders) {
      // One line serves both diagonals; a direction the border does not name shows none.
      if (diagonal_down) border.diagonal_down = diagonal;
      if (diagonal_up) border.diagonal_up = diagonal;
      borders.push_back(std::move(border));
      border_themes.push_back(std::move(border_theme));
      border = CellBorders{};
      border_theme.clear();
      side = nullptr;
    } else if (name == "border" && section == Section::Dxfs) {
      if (diagonal_down) border.diagonal_down = diagonal;
      if (diagonal_up) border.diagonal_up = diagonal;
      if (border != CellBorders{}) dxf.borders = std::move(border);
      border = CellBorders{};
      side = nullptr;
      in_dxf_border = false;
    } else if ((section == Section::Borders || in_dxf_border) && name != "color" && !section_of(name)) {
      side = nullptr;
    } else if (name == "dxf" && section == Section::Dxfs) {
      out.dxfs.push_back(std::move(dxf));
      dxf = DxfFormat{};
    } else if (section_of(name)) {
      section = Section::None;
    }
  }
};

}  // namespace

ParsedStyles parse_styles(std::string_view xml, const std::vector<std::string>& theme) {
  StyleReader r{theme};
  r.out.theme = theme;
  XmlReader reader(xml);
  for (Event e = reader.next(); e.kind != EventKind::Eof && e.kind != EventKind::Error; e = reader.next()) {
    if (e.kind == EventKind::Start) r.start(e.tag);
    else if (e.kind == EventKind::Empty) r.empty(e.tag);
    else if (e.kind == EventKind::End) r.end(e.tag);
  }
  return std::move(r.out);
}

}  // namespace velmora_ooxml::xlsx
