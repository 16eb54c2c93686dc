#pragma once
// The JSON form of the workbook records, declared once for the file side (JSON text),
// buffered content and the command side (argument trees); one writer serves both sides.
// Other models reuse single codecs from here (a slide chart's kind is a ChartKind).

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <string_view>
#include <tuple>

#include "velmora/json/json.h"
#include "velmora/model/common/common_codecs.h"
#include "velmora/model/workbook/workbook.h"

namespace velmora_model::calc::json_detail {

// `activeSheet`: any non-negative integer, named "usize" in messages.
struct UsizeCodec {
  static constexpr std::string_view expecting = "usize";
  static velmora_json::Status read(velmora_json::Reader& r, std::uint64_t& out);
  template <class Tag>
  static velmora_json::Status read(const velmora_json::BasicTree<Tag>& v, std::uint64_t& out) {
    velmora_json::Number n;
    if (!velmora_json::detail::tree_number(v, n))
      return velmora_json::Error(velmora_json::msg_invalid_type(v.unexpected(), expecting));
    return velmora_json::detail::integer_from(n, out, expecting);
  }
  static void write(velmora_json::Writer& w, std::uint64_t v) { w.u64(v); }
};

// `colWidths` / `rowHeights`: an object keyed by the decimal text of a u32 index, read from
// that text on every path. Written in ascending index order; a non-finite size is left out
// (so the consumer's default applies) because null would not read back.
struct IndexMapCodec {
  using Map = std::map<std::uint32_t, double>;
  static constexpr std::string_view expecting = "a map";
  static velmora_json::Status read(velmora_json::Reader& r, Map& out);
  static velmora_json::Status read(const velmora_json::Value& v, Map& out);
  static velmora_json::Status read(const velmora_json::Content& v, Map& out);
  static void write(velmora_json::Writer& w, const Map& v);
};

// A chart coordinate: any number; a non-finite one is written as the default of its field.
template <int Default>
struct ChartGeometryCodec {
  static constexpr std::string_view expecting = "f64";
  static velmora_json::Status read(velmora_json::Reader& r, double& out) {
    return velmora_json::Codec<double>::read(r, out);
  }
  template <class Tag>
  static velmora_json::Status read(const velmora_json::BasicTree<Tag>& v, double& out) {
    return velmora_json::Codec<double>::read(v, out);
  }
  static void write(velmora_json::Writer& w, double v) {
    w.f64(std::isfinite(v) ? v : static_cast<double>(Default));
  }
};

}  // namespace velmora_model::calc::json_detail

// ---- enumerations ------------------------------------------------------------------------

template <>
struct velmora_json::Codec<velmora_model::calc::CellError>
    : velmora_json::EnumCodec<velmora_model::calc::CellError> {
  static constexpr const auto& names = velmora_model::calc::kCellErrorNames;
};

template <>
struct velmora_json::Codec<velmora_model::calc::FormulaLocale>
    : velmora_json::EnumCodec<velmora_model::calc::FormulaLocale> {
  static constexpr const auto& names = velmora_model::calc::kFormulaLocaleNames;
};

template <>
struct velmora_json::Codec<velmora_model::calc::CellHAlign>
    : velmora_json::EnumCodec<velmora_model::calc::CellHAlign> {
  static constexpr const auto& names = velmora_model::calc::kCellHAlignNames;
};

template <>
struct velmora_json::Codec<velmora_model::calc::CellVAlign>
    : velmora_json::EnumCodec<velmora_model::calc::CellVAlign> {
  static constexpr const auto& names = velmora_model::calc::kCellVAlignNames;
};

template <>
struct velmora_json::Codec<velmora_model::calc::ConditionalOp>
    : velmora_json::EnumCodec<velmora_model::calc::ConditionalOp> {
  static constexpr const auto& names = velmora_model::calc::kConditionalOpNames;
};

template <>
struct velmora_json::Codec<velmora_model::calc::ChartKind>
    : velmora_json::EnumCodec<velmora_model::calc::ChartKind> {
  static constexpr const auto& names = velmora_model::calc::kChartKindNames;
};

// ---- cell value: tagged by "type" ---------------------------------------------------------

template <>
struct velmora_json::Codec<velmora_model::calc::CellValue> {
  using T = velmora_model::calc::CellValue;
  static constexpr std::string_view expecting = "internally tagged enum CellValue";
  static velmora_json::Status read(velmora_json::Reader& r, T& out);
  static velmora_json::Status read(const velmora_json::Value& v, T& out);
  static velmora_json::Status read(const velmora_json::Content& v, T& out);
  // "type" first; a non-finite number is written as the error "num".
  static void write(velmora_json::Writer& w, const T& v);
};

// ---- records ------------------------------------------------------------------------------

template <>
struct velmora_json::Codec<velmora_model::calc::BorderLine>
    : velmora_json::RecordCodec<velmora_model::calc::BorderLine> {
  using T = velmora_model::calc::BorderLine;
  static constexpr std::string_view expecting = "struct BorderLine";
  static constexpr auto fields = std::make_tuple(velmora_json::field("style", &T::style),
                                                 velmora_json::field("color", &T::color, velmora_json::kDefault));
};

template <>
struct velmora_json::Codec<velmora_model::calc::CellBorders>
    : velmora_json::RecordCodec<velmora_model::calc::CellBorders> {
  using T = velmora_model::calc::CellBorders;
  static constexpr std::string_view expecting = "struct CellBorders";
  static constexpr auto fields = std::make_tuple(velmora_json::field("left", &T::left, velmora_json::kDefault),
                                                 velmora_json::field("right", &T::right, velmora_json::kDefault),
                                                 velmora_json::field("top", &T::top, velmora_json::kDefault),
                                                 velmora_json::field("bottom", &T::bottom, velmora_json::kDefault),
                                                 velmora_json::field("diagonalDown", &T::diagonal_down, velmora_json::kDefault),
                                                 velmora_json::field("diagonalUp", &T::diagonal_up, velmora_json::kDefault));
  // Few cells have diagonals; borders without them serialize as before they came.
  static void write(velmora_json::Writer& w, const T& v) {
    write_without_tail(w, v, std::array<bool, 2>{!v.diagonal_down, !v.diagonal_up});
  }
};

template <>
struct velmora_json::Codec<velmora_model::calc::ThemeColor>
    : velmora_json::RecordCodec<velmora_model::calc::ThemeColor> {
  using T = velmora_model::calc::ThemeColor;
  static constexpr std::string_view expecting = "struct ThemeColor";
  static constexpr auto fields = std::make_tuple(velmora_json::field("theme", &T::theme),
                                                 velmora_json::field("tint", &T::tint, velmora_json::kDefault),
                                                 velmora_json::field("rgb", &T::rgb));
};

template <>
struct velmora_json::Codec<velmora_model::calc::CellStyle>
    : velmora_json::RecordCodec<velmora_model::calc::CellStyle> {
  using T = velmora_model::calc::CellStyle;
  static constexpr std::string_view expecting = "struct CellStyle";
  static constexpr auto fields = std::make_tuple(
      velmora_json::field("bold", &T::bold, velmora_json::kDefault),
      velmora_json::field("italic", &T::italic, velmora_json::kDefault),
      velmora_json::field("underline", &T::underline, velmora_json::kDefault),
      velmora_json::field("fontFamily", &T::font_family, velmora_json::kDefault),
      velmora_json::field("fontSizePt", &T::font_size_pt, velmora_json::kDefault),
      velmora_json::field("textColor", &T::text_color, velmora_json::kDefault),
      velmora_json::field("fillColor", &T::fill_color, velmora_json::kDefault),
      velmora_json::field("hAlign", &T::h_align, velmora_json::kDefault),
      velmora_json::field("vAlign", &T::v_align, velmora_json::kDefault),
      velmora_json::field("wrapText", &T::wrap_text, velmora_json::kDefault),
      velmora_json::field("borderAll", &T::border_all, velmora_json::kDefault),
      velmora_json::field("formatCode", &T::format_code, velmora_json::kDefault),
      velmora_json::field("borders", &T::borders, velmora_json::kDefault),
      velmora_json::field("strike", &T::strike, velmora_json::kDefault),
      velmora_json::field("rotation", &T::rotation, velmora_json::kDefault),
      velmora_json::field("stacked", &T::stacked, velmora_json::kDefault),
      velmora_json::field("indent", &T::indent, velmora_json::kDefault),
      velmora_json::field("shrinkToFit", &T::shrink_to_fit, velmora_json::kDefault),
      velmora_json::field("fillPattern", &T::fill_pattern, velmora_json::kDefault),
      velmora_json::field("patternBack", &T::pattern_back, velmora_json::kDefault),
      velmora_json::field("unlocked", &T::unlocked, velmora_json::kDefault),
      velmora_json::field("hideFormula", &T::hide_formula, velmora_json::kDefault),
      velmora_json::field("themeColors", &T::theme_colors, velmora_json::kDefault),
      velmora_json::field("doubleUnderline", &T::double_underline, velmora_json::kDefault),
      velmora_json::field("superscript", &T::superscript, velmora_json::kDefault),
      velmora_json::field("subscript", &T::subscript, velmora_json::kDefault));
  // Most styles have none of the fields from "borders" on; such a style serializes as it did before they came.
  static void write(velmora_json::Writer& w, const T& v) {
    write_without_tail(w, v,
                       std::array<bool, 14>{!v.borders, !v.strike, !v.rotation, !v.stacked, !v.indent, !v.shrink_to_fit,
                                            !v.fill_pattern, !v.pattern_back, !v.unlocked, !v.hide_formula,
                                            v.theme_colors.empty(), !v.double_underline, !v.superscript,
                                            !v.subscript});
  }
};

// An optional style kept on the heap: null is none, like std::optional. Read from text, a
// style equal to one of the last few read on this thread shares it, so that a sheet whose cells
// repeat a few styles holds a few objects, not one per cell.
template <>
struct velmora_json::Codec<velmora_model::calc::BoxedOptional<velmora_model::calc::CellStyle>> {
  using Style = velmora_model::calc::CellStyle;
  using T = velmora_model::calc::BoxedOptional<Style>;
  static constexpr std::string_view expecting = "option";
  static velmora_json::Status read(velmora_json::Reader& r, T& out) {
    VJ_TRY_ASSIGN(bool is_null, r.read_null_if_present());
    if (is_null) {
      out.reset();
      return velmora_json::ok();
    }
    Style style;
    VJ_TRY(velmora_json::Codec<Style>::read(r, style));
    // The last few distinct styles read, newest replacing the oldest.
    thread_local T recent[4];
    thread_local unsigned next = 0;
    for (const T& seen : recent) {
      if (seen && *seen == style) {
        out = seen;
        return velmora_json::ok();
      }
    }
    out = std::move(style);
    recent[next] = out;
    next = (next + 1) % 4;
    return velmora_json::ok();
  }
  template <class Tag>
  static velmora_json::Status read(const velmora_json::BasicTree<Tag>& v, T& out) {
    if (v.is_null()) {
      out.reset();
      return velmora_json::ok();
    }
    return velmora_json::Codec<Style>::read(v, out.emplace());
  }
  static void write(velmora_json::Writer& w, const T& v) {
    if (v) velmora_json::Codec<Style>::write(w, *v); else w.null();
  }
};

template <>
struct velmora_json::Codec<velmora_model::calc::CellEntry>
    : velmora_json::RecordCodec<velmora_model::calc::CellEntry> {
  using T = velmora_model::calc::CellEntry;
  static constexpr std::string_view expecting = "struct CellEntry";
  static constexpr auto fields = std::make_tuple(
      velmora_json::field("row", &T::row), velmora_json::field("col", &T::col),
      velmora_json::field("raw", &T::raw),
      velmora_json::field("formula", &T::formula, velmora_json::kDefault),
      velmora_json::field("value", &T::value, velmora_json::kDefault),
      velmora_json::field("style", &T::style, velmora_json::kDefault),
      velmora_json::field("intersects", &T::intersects, velmora_json::kDefault),
      velmora_json::field("dynamicArray", &T::dynamic_array, velmora_json::kDefault));

  // As the record writes it, but "intersects" and "dynamicArray" only where set.
  static void write(velmora_json::Writer& w, const T& v) {
    w.begin_object();
    std::apply(
        [&](const auto&... f) {
          (((f.name == "intersects" && !v.intersects) || (f.name == "dynamicArray" && !v.dynamic_array)
                ? void()
                : (w.key(f.name), f.write(w, v))),
           ...);
        },
        fields);
    w.end_object();
  }
};

// A sheet's cells: read as any sequence, from text with the form every writer gives taken in
// one pass and a style spelled as one met before shared without reading it again; written
// compact in one pass over the buffer, with the text of a style that cells share formed once
// (the bulk of a large workbook's reply).
template <>
struct velmora_json::Codec<std::vector<velmora_model::calc::CellEntry>>
    : velmora_json::SequenceCodec<velmora_model::calc::CellEntry> {
  using velmora_json::SequenceCodec<velmora_model::calc::CellEntry>::read;
  static velmora_json::Status read(velmora_json::Reader& r, std::vector<velmora_model::calc::CellEntry>& cells);
  // The same list, the text after its first `probe_cells` cells cut into pieces of about
  // `piece_bytes` read side by side on `threads` threads (0: as many as the load leaves idle).
  static velmora_json::Status read_in_pieces(velmora_json::Reader& r, std::vector<velmora_model::calc::CellEntry>& cells,
                                             std::size_t threads, std::size_t piece_bytes, std::size_t probe_cells);
  static void write(velmora_json::Writer& w, const std::vector<velmora_model::calc::CellEntry>& cells);
  // The same text, written in this many slices side by side (one: straight into the buffer).
  static void write_in_slices(velmora_json::Writer& w, const std::vector<velmora_model::calc::CellEntry>& cells,
                              std::size_t threads);
};

template <>
struct velmora_json::Codec<velmora_model::calc::MergedRange>
    : velmora_json::RecordCodec<velmora_model::calc::MergedRange> {
  using T = velmora_model::calc::MergedRange;
  static constexpr std::string_view expecting = "struct MergedRange";
  static constexpr auto fields = std::make_tuple(
      velmora_json::field("startRow", &T::start_row), velmora_json::field("startCol", &T::start_col),
      velmora_json::field("endRow", &T::end_row), velmora_json::field("endCol", &T::end_col));
};

template <>
struct velmora_json::Codec<velmora_model::calc::ConditionalRule>
    : velmora_json::RecordCodec<velmora_model::calc::ConditionalRule> {
  using T = velmora_model::calc::ConditionalRule;
  static constexpr std::string_view expecting = "struct ConditionalRule";
  static constexpr auto fields = std::make_tuple(
      velmora_json::field("id", &T::id), velmora_json::field("range", &T::range),
      velmora_json::field("operator", &T::op), velmora_json::field("threshold", &T::threshold),
      velmora_json::field("threshold2", &T::threshold2, velmora_json::kDefault),
      velmora_json::field("fillColor", &T::fill_color),
      velmora_json::field("textColor", &T::text_color, velmora_json::kDefault),
      velmora_json::field("bold", &T::bold, velmora_json::kDefault),
      velmora_json::field("italic", &T::italic, velmora_json::kDefault),
      velmora_json::field("underline", &T::underline, velmora_json::kDefault),
      velmora_json::field("strike", &T::strike, velmora_json::kDefault),
      velmora_json::field("formatCode", &T::format_code, velmora_json::kDefault),
      velmora_json::field("borders", &T::borders, velmora_json::kDefault),
      velmora_json::field("fontSizePt", &T::font_size_pt, velmora_json::kDefault),
      velmora_json::field("themeColors", &T::theme_colors, velmora_json::kDefault));
  // The array form keeps its seven values; the rest of a rule's format comes in objects only.
  static constexpr std::size_t array_fields = 7;
  // A rule that sets only colours serializes as it did before the rest of its format came.
  static void write(velmora_json::Writer& w, const T& v) {
    write_without_tail(w, v,
                       std::array<bool, 8>{!v.bold, !v.italic, !v.underline, !v.strike, !v.format_code, !v.borders,
                                           !v.font_size_pt, v.theme_colors.empty()});
  }
};

template <>
struct velmora_json::Codec<velmora_model::calc::ScaleStop>
    : velmora_json::RecordCodec<velmora_model::calc::ScaleStop> {
  using T = velmora_model::calc::ScaleStop;
  static constexpr std::string_view expecting = "struct ScaleStop";
  static constexpr auto fields = std::make_tuple(velmora_json::field("type", &T::type),
                                                 velmora_json::field("value", &T::value, velmora_json::kDefault),
                                                 velmora_json::field("color", &T::color, velmora_json::kDefault));
};

template <>
struct velmora_json::Codec<velmora_model::calc::ScaleRule>
    : velmora_json::RecordCodec<velmora_model::calc::ScaleRule> {
  using T = velmora_model::calc::ScaleRule;
  static constexpr std::string_view expecting = "struct ScaleRule";
  static constexpr auto fields = std::make_tuple(
      velmora_json::field("range", &T::range), velmora_json::field("kind", &T::kind),
      velmora_json::field("stops", &T::stops, velmora_json::kDefault),
      velmora_json::field("color", &T::color, velmora_json::kDefault),
      velmora_json::field("iconSet", &T::icon_set, velmora_json::kDefault),
      velmora_json::field("reverse", &T::reverse, velmora_json::kDefault),
      velmora_json::field("showValue", &T::show_value, velmora_json::kDefault));
};

template <>
struct velmora_json::Codec<velmora_model::calc::ValidationCheck>
    : velmora_json::RecordCodec<velmora_model::calc::ValidationCheck> {
  using T = velmora_model::calc::ValidationCheck;
  static constexpr std::string_view expecting = "struct ValidationCheck";
  static constexpr auto fields = std::make_tuple(
      velmora_json::field("kind", &T::kind, velmora_json::kDefault),
      velmora_json::field("operator", &T::op, velmora_json::kDefault),
      velmora_json::field("formula1", &T::formula1, velmora_json::kDefault),
      velmora_json::field("formula2", &T::formula2, velmora_json::kDefault),
      velmora_json::field("allowBlank", &T::allow_blank, velmora_json::kDefault),
      velmora_json::field("showInput", &T::show_input, velmora_json::kDefault),
      velmora_json::field("showError", &T::show_error, velmora_json::kDefault),
      velmora_json::field("errorStyle", &T::error_style, velmora_json::kDefault),
      velmora_json::field("inputTitle", &T::input_title, velmora_json::kDefault),
      velmora_json::field("inputMessage", &T::input_message, velmora_json::kDefault),
      velmora_json::field("errorTitle", &T::error_title, velmora_json::kDefault),
      velmora_json::field("errorMessage", &T::error_message, velmora_json::kDefault));
};

template <>
struct velmora_json::Codec<velmora_model::calc::DataValidationRule>
    : velmora_json::RecordCodec<velmora_model::calc::DataValidationRule> {
  using T = velmora_model::calc::DataValidationRule;
  static constexpr std::string_view expecting = "struct DataValidationRule";
  static constexpr auto fields = std::make_tuple(velmora_json::field("id", &T::id),
                                                 velmora_json::field("range", &T::range),
                                                 velmora_json::field("options", &T::options),
                                                 velmora_json::field("check", &T::check, velmora_json::kDefault));
  // A plain list serializes as it did before checks came.
  static void write(velmora_json::Writer& w, const T& v) { write_without_tail(w, v, std::array<bool, 1>{!v.check}); }
};

template <>
struct velmora_json::Codec<velmora_model::calc::ChartSpec>
    : velmora_json::RecordCodec<velmora_model::calc::ChartSpec> {
  using T = velmora_model::calc::ChartSpec;
  template <int D>
  using Geometry = velmora_model::calc::json_detail::ChartGeometryCodec<D>;
  static constexpr std::string_view expecting = "struct ChartSpec";
  static constexpr auto fields = std::make_tuple(
      velmora_json::field("id", &T::id), velmora_json::field("title", &T::title),
      velmora_json::field("kind", &T::kind), velmora_json::field("dataRange", &T::data_range),
      velmora_json::field<Geometry<0>>("xPx", &T::x_px),
      velmora_json::field<Geometry<0>>("yPx", &T::y_px),
      velmora_json::field<Geometry<420>>("widthPx", &T::width_px),
      velmora_json::field<Geometry<220>>("heightPx", &T::height_px));
};

template <>
struct velmora_json::Codec<velmora_model::calc::PictureCorner>
    : velmora_json::RecordCodec<velmora_model::calc::PictureCorner> {
  using T = velmora_model::calc::PictureCorner;
  using Px = velmora_model::calc::json_detail::ChartGeometryCodec<0>;
  static constexpr std::string_view expecting = "struct PictureCorner";
  static constexpr auto fields = std::make_tuple(velmora_json::field("row", &T::row, velmora_json::kDefault),
                                                 velmora_json::field("col", &T::col, velmora_json::kDefault),
                                                 velmora_json::field<Px>("dx", &T::dx_px, velmora_json::kDefault),
                                                 velmora_json::field<Px>("dy", &T::dy_px, velmora_json::kDefault));
};

template <>
struct velmora_json::Codec<velmora_model::calc::SheetPicture>
    : velmora_json::RecordCodec<velmora_model::calc::SheetPicture> {
  using T = velmora_model::calc::SheetPicture;
  using Px = velmora_model::calc::json_detail::ChartGeometryCodec<0>;
  static constexpr std::string_view expecting = "struct SheetPicture";
  static constexpr auto fields = std::make_tuple(
      velmora_json::field("name", &T::name, velmora_json::kDefault),
      velmora_json::field("description", &T::description, velmora_json::kDefault),
      velmora_json::field("dataUrl", &T::data_url), velmora_json::field("anchor", &T::anchor, velmora_json::kDefault),
      velmora_json::field("editAs", &T::edit_as, velmora_json::kDefault),
      velmora_json::field("from", &T::from, velmora_json::kDefault),
      velmora_json::field("to", &T::to, velmora_json::kDefault),
      velmora_json::field<Px>("xPx", &T::x_px, velmora_json::kDefault),
      velmora_json::field<Px>("yPx", &T::y_px, velmora_json::kDefault),
      velmora_json::field<Px>("widthPx", &T::width_px, velmora_json::kDefault),
      velmora_json::field<Px>("heightPx", &T::height_px, velmora_json::kDefault));
};

template <>
struct velmora_json::Codec<velmora_model::calc::DrawingLink>
    : velmora_json::RecordCodec<velmora_model::calc::DrawingLink> {
  using T = velmora_model::calc::DrawingLink;
  static constexpr std::string_view expecting = "struct DrawingLink";
  static constexpr auto fields = std::make_tuple(velmora_json::field("id", &T::id),
                                                 velmora_json::field("type", &T::type, velmora_json::kDefault),
                                                 velmora_json::field("target", &T::target, velmora_json::kDefault),
                                                 velmora_json::field("external", &T::external, velmora_json::kDefault));
};

template <>
struct velmora_json::Codec<velmora_model::calc::OdsShape> : velmora_json::RecordCodec<velmora_model::calc::OdsShape> {
  using T = velmora_model::calc::OdsShape;
  static constexpr std::string_view expecting = "struct OdsShape";
  static constexpr auto fields = std::make_tuple(velmora_json::field("xml", &T::xml),
                                                 velmora_json::field("styles", &T::styles, velmora_json::kDefault),
                                                 velmora_json::field("row", &T::row, velmora_json::kDefault),
                                                 velmora_json::field("col", &T::col, velmora_json::kDefault));
};

template <>
struct velmora_json::Codec<velmora_model::calc::SheetMargins>
    : velmora_json::RecordCodec<velmora_model::calc::SheetMargins> {
  using T = velmora_model::calc::SheetMargins;
  static constexpr std::string_view expecting = "struct SheetMargins";
  static constexpr auto fields = std::make_tuple(
      velmora_json::field("left", &T::left, velmora_json::kDefault),
      velmora_json::field("right", &T::right, velmora_json::kDefault),
      velmora_json::field("top", &T::top, velmora_json::kDefault),
      velmora_json::field("bottom", &T::bottom, velmora_json::kDefault),
      velmora_json::field("header", &T::header, velmora_json::kDefault),
      velmora_json::field("footer", &T::footer, velmora_json::kDefault));
};

template <>
struct velmora_json::Codec<velmora_model::calc::SheetPage>
    : velmora_json::RecordCodec<velmora_model::calc::SheetPage> {
  using T = velmora_model::calc::SheetPage;
  static constexpr std::string_view expecting = "struct SheetPage";
  static constexpr auto fields = std::make_tuple(
      velmora_json::field("landscape", &T::landscape, velmora_json::kDefault),
      velmora_json::field("paperSize", &T::paper_size, velmora_json::kDefault),
      velmora_json::field("margins", &T::margins, velmora_json::kDefault),
      velmora_json::field("scale", &T::scale, velmora_json::kDefault),
      velmora_json::field("fitToPage", &T::fit_to_page, velmora_json::kDefault),
      velmora_json::field("fitWidth", &T::fit_width, velmora_json::kDefault),
      velmora_json::field("fitHeight", &T::fit_height, velmora_json::kDefault),
      velmora_json::field("printArea", &T::print_area, velmora_json::kDefault),
      velmora_json::field("titleRows", &T::title_rows, velmora_json::kDefault),
      velmora_json::field("titleCols", &T::title_cols, velmora_json::kDefault),
      velmora_json::field("header", &T::header, velmora_json::kDefault),
      velmora_json::field("footer", &T::footer, velmora_json::kDefault),
      velmora_json::field("evenHeader", &T::even_header, velmora_json::kDefault),
      velmora_json::field("evenFooter", &T::even_footer, velmora_json::kDefault),
      velmora_json::field("firstHeader", &T::first_header, velmora_json::kDefault),
      velmora_json::field("firstFooter", &T::first_footer, velmora_json::kDefault),
      velmora_json::field("printGrid", &T::print_grid, velmora_json::kDefault),
      velmora_json::field("printHeadings", &T::print_headings, velmora_json::kDefault),
      velmora_json::field("centerAcross", &T::center_across, velmora_json::kDefault),
      velmora_json::field("centerDown", &T::center_down, velmora_json::kDefault),
      velmora_json::field("overThenDown", &T::over_then_down, velmora_json::kDefault),
      velmora_json::field("firstPageNumber", &T::first_page_number, velmora_json::kDefault),
      velmora_json::field("rowBreaks", &T::row_breaks, velmora_json::kDefault),
      velmora_json::field("colBreaks", &T::col_breaks, velmora_json::kDefault));
  // A page without headers, footers or print options serializes as it did before they came.
  static void write(velmora_json::Writer& w, const T& v) {
    write_without_tail(w, v,
                       std::array<bool, 14>{!v.header, !v.footer, !v.even_header, !v.even_footer, !v.first_header,
                                            !v.first_footer, !v.print_grid, !v.print_headings, !v.center_across,
                                            !v.center_down, !v.over_then_down, !v.first_page_number,
                                            v.row_breaks.empty(), v.col_breaks.empty()});
  }
};

template <>
struct velmora_json::Codec<velmora_model::calc::ColumnRun>
    : velmora_json::RecordCodec<velmora_model::calc::ColumnRun> {
  using T = velmora_model::calc::ColumnRun;
  static constexpr std::string_view expecting = "struct ColumnRun";
  static constexpr auto fields = std::make_tuple(velmora_json::field("startCol", &T::start_col),
                                                 velmora_json::field("endCol", &T::end_col),
                                                 velmora_json::field("style", &T::style, velmora_json::kDefault),
                                                 velmora_json::field("width", &T::width, velmora_json::kDefault),
                                                 velmora_json::field("hidden", &T::hidden, velmora_json::kDefault));
};

template <>
struct velmora_json::Codec<velmora_model::calc::RowRun>
    : velmora_json::RecordCodec<velmora_model::calc::RowRun> {
  using T = velmora_model::calc::RowRun;
  static constexpr std::string_view expecting = "struct RowRun";
  static constexpr auto fields = std::make_tuple(velmora_json::field("startRow", &T::start_row),
                                                 velmora_json::field("endRow", &T::end_row),
                                                 velmora_json::field("style", &T::style, velmora_json::kDefault));
};

template <>
struct velmora_json::Codec<velmora_model::calc::SheetProtection>
    : velmora_json::RecordCodec<velmora_model::calc::SheetProtection> {
  using T = velmora_model::calc::SheetProtection;
  static constexpr std::string_view expecting = "struct SheetProtection";
  static constexpr auto fields = std::make_tuple(
      velmora_json::field("allowed", &T::allowed, velmora_json::kDefault),
      velmora_json::field("password", &T::password, velmora_json::kDefault),
      velmora_json::field("algorithm", &T::algorithm, velmora_json::kDefault),
      velmora_json::field("hash", &T::hash, velmora_json::kDefault),
      velmora_json::field("salt", &T::salt, velmora_json::kDefault),
      velmora_json::field("spinCount", &T::spin_count, velmora_json::kDefault),
      velmora_json::field("key", &T::key, velmora_json::kDefault),
      velmora_json::field("keyDigest", &T::key_digest, velmora_json::kDefault),
      velmora_json::field("keyDigest2", &T::key_digest2, velmora_json::kDefault));
};

template <>
struct velmora_json::Codec<velmora_model::calc::SortKey>
    : velmora_json::RecordCodec<velmora_model::calc::SortKey> {
  using T = velmora_model::calc::SortKey;
  static constexpr std::string_view expecting = "struct SortKey";
  static constexpr auto fields = std::make_tuple(velmora_json::field("col", &T::col),
                                                 velmora_json::field("descending", &T::descending, velmora_json::kDefault));
};

template <>
struct velmora_json::Codec<velmora_model::calc::SortState>
    : velmora_json::RecordCodec<velmora_model::calc::SortState> {
  using T = velmora_model::calc::SortState;
  static constexpr std::string_view expecting = "struct SortState";
  static constexpr auto fields = std::make_tuple(velmora_json::field("range", &T::range),
                                                 velmora_json::field("keys", &T::keys, velmora_json::kDefault));
};

template <>
struct velmora_json::Codec<velmora_model::calc::Sheet>
    : velmora_json::RecordCodec<velmora_model::calc::Sheet> {
  using T = velmora_model::calc::Sheet;
  using IndexMap = velmora_model::calc::json_detail::IndexMapCodec;
  static constexpr std::string_view expecting = "struct Sheet";
  static constexpr auto fields = std::make_tuple(
      velmora_json::field("id", &T::id), velmora_json::field("name", &T::name),
      velmora_json::field("cells", &T::cells),
      velmora_json::field<IndexMap>("colWidths", &T::col_widths, velmora_json::kDefault),
      velmora_json::field<IndexMap>("rowHeights", &T::row_heights, velmora_json::kDefault),
      velmora_json::field("merges", &T::merges, velmora_json::kDefault),
      velmora_json::field("freezeRows", &T::freeze_rows, velmora_json::kDefault),
      velmora_json::field("freezeCols", &T::freeze_cols, velmora_json::kDefault),
      velmora_json::field("conditionalRules", &T::conditional_rules, velmora_json::kDefault),
      velmora_json::field("charts", &T::charts, velmora_json::kDefault),
      velmora_json::field("comments", &T::comments, velmora_json::kDefault),
      velmora_json::field("dataValidations", &T::data_validations, velmora_json::kDefault),
      velmora_json::field("tabColor", &T::tab_color, velmora_json::kDefault),
      velmora_json::field("protected", &T::is_protected, velmora_json::kDefault),
      velmora_json::field("hiddenRows", &T::hidden_rows, velmora_json::kDefault),
      velmora_json::field("hiddenCols", &T::hidden_cols, velmora_json::kDefault),
      velmora_json::field("arrayFormulas", &T::array_formulas, velmora_json::kDefault),
      velmora_json::field("state", &T::state, velmora_json::kDefault),
      velmora_json::field("autoFilter", &T::auto_filter, velmora_json::kDefault),
      velmora_json::field<IndexMap>("rowOutline", &T::row_outline, velmora_json::kDefault),
      velmora_json::field<IndexMap>("colOutline", &T::col_outline, velmora_json::kDefault),
      velmora_json::field("richText", &T::rich_text, velmora_json::kDefault),
      velmora_json::field("definedNames", &T::defined_names, velmora_json::kDefault),
      velmora_json::field("hyperlinks", &T::hyperlinks, velmora_json::kDefault),
      velmora_json::field("page", &T::page, velmora_json::kDefault),
      velmora_json::field("scaleRules", &T::scale_rules, velmora_json::kDefault),
      velmora_json::field("defaultRowHeight", &T::default_row_height, velmora_json::kDefault),
      velmora_json::field("zoom", &T::zoom, velmora_json::kDefault),
      velmora_json::field("hideGrid", &T::hide_grid, velmora_json::kDefault),
      velmora_json::field("colRuns", &T::col_runs, velmora_json::kDefault),
      velmora_json::field("rowRuns", &T::row_runs, velmora_json::kDefault),
      velmora_json::field("rowCollapsed", &T::row_collapsed, velmora_json::kDefault),
      velmora_json::field("colCollapsed", &T::col_collapsed, velmora_json::kDefault),
      velmora_json::field("commentAuthors", &T::comment_authors, velmora_json::kDefault),
      velmora_json::field("protection", &T::protection, velmora_json::kDefault),
      velmora_json::field("hiddenNames", &T::hidden_names, velmora_json::kDefault),
      velmora_json::field("paneTopRow", &T::pane_top_row, velmora_json::kDefault),
      velmora_json::field("paneLeftCol", &T::pane_left_col, velmora_json::kDefault),
      velmora_json::field("fittedRows", &T::fitted_rows, velmora_json::kDefault),
      velmora_json::field("defaultColWidth", &T::default_col_width, velmora_json::kDefault),
      velmora_json::field("tables", &T::tables, velmora_json::kDefault),
      velmora_json::field("pictures", &T::pictures, velmora_json::kDefault),
      velmora_json::field("drawingShapes", &T::drawing_shapes, velmora_json::kDefault),
      velmora_json::field("hyperlinkTips", &T::hyperlink_tips, velmora_json::kDefault),
      velmora_json::field("sortState", &T::sort_state, velmora_json::kDefault),
      velmora_json::field("drawingLinks", &T::drawing_links, velmora_json::kDefault),
      velmora_json::field("odsShapes", &T::ods_shapes, velmora_json::kDefault),
      velmora_json::field("shownComments", &T::shown_comments, velmora_json::kDefault));
  // Few sheets hold these; a sheet without them serializes as it did before they came.
  static void write(velmora_json::Writer& w, const T& v) {
    write_without_tail(w, v,
                       std::array<bool, 32>{v.array_formulas.empty(), !v.state, !v.auto_filter, v.row_outline.empty(),
                                           v.col_outline.empty(), v.rich_text.empty(), v.defined_names.empty(),
                                           v.hyperlinks.empty(), !v.page, v.scale_rules.empty(),
                                           !v.default_row_height, !v.zoom, !v.hide_grid, v.col_runs.empty(),
                                           v.row_runs.empty(), v.row_collapsed.empty(), v.col_collapsed.empty(),
                                           v.comment_authors.empty(), !v.protection, v.hidden_names.empty(),
                                           !v.pane_top_row, !v.pane_left_col, v.fitted_rows.empty(),
                                           !v.default_col_width, v.tables.empty(), v.pictures.empty(),
                                           v.drawing_shapes.empty(), v.hyperlink_tips.empty(), !v.sort_state,
                                           v.drawing_links.empty(), v.ods_shapes.empty(),
                                           v.shown_comments.empty()});
  }
};

template <>
struct velmora_json::Codec<velmora_model::calc::Workbook>
    : velmora_json::RecordCodec<velmora_model::calc::Workbook> {
  using T = velmora_model::calc::Workbook;
  using Usize = velmora_model::calc::json_detail::UsizeCodec;
  static constexpr std::string_view expecting = "struct Workbook";
  static constexpr auto fields = std::make_tuple(
      velmora_json::field("metadata", &T::metadata, velmora_json::kDefault),
      velmora_json::field<Usize>("activeSheet", &T::active_sheet, velmora_json::kDefault),
      velmora_json::field("formulaLocale", &T::formula_locale, velmora_json::kDefault),
      velmora_json::field("sheets", &T::sheets),
      velmora_json::field("definedNames", &T::defined_names, velmora_json::kDefault),
      velmora_json::field("passthrough", &T::passthrough, velmora_json::kDefault),
      velmora_json::field("defaultFontPt", &T::default_font_pt, velmora_json::kDefault),
      velmora_json::field("defaultFontName", &T::default_font_name, velmora_json::kDefault),
      velmora_json::field("hiddenNames", &T::hidden_names, velmora_json::kDefault),
      velmora_json::field("csvSeparator", &T::csv_separator, velmora_json::kDefault),
      velmora_json::field("protection", &T::protection, velmora_json::kDefault));
  static void write(velmora_json::Writer& w, const T& v) {
    write_without_tail(w, v,
                       std::array<bool, 5>{!v.default_font_pt, !v.default_font_name, v.hidden_names.empty(),
                                           !v.csv_separator, !v.protection});
  }
};
