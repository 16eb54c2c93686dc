#pragma once
// The JSON form of the presentation records, declared once for the file side, the buffered
// payload and the command side.

#include <array>
#include <string_view>
#include <tuple>

#include "velmora/json/json.h"
#include "velmora/model/common/common_codecs.h"
#include "velmora/model/slides/presentation.h"
#include "velmora/model/workbook/workbook_codecs.h"
#include "writer/json_support.h"
#include "writer/writer_codecs.h"

namespace velmora_json {

namespace vs = velmora_model::slides;
namespace vjs = velmora_model::json_support;

// A record as an object without the members `left_out` names: members only some records carry,
// written only there, so that the others read as they always did.
template <class T, class Fields, class Skip>
void write_leaving_out(Writer& w, const T& v, const Fields& fields, Skip left_out) {
  w.begin_object();
  std::apply([&](const auto&... f) { ((left_out(f.name) ? void() : (w.key(f.name), f.write(w, v))), ...); }, fields);
  w.end_object();
}

template <>
struct Codec<vs::SlideAspect> : EnumCodec<vs::SlideAspect> {
  static constexpr std::array<std::string_view, 3> names = {"widescreen16x9", "standard4x3",
                                                            "custom"};
};

template <>
struct Codec<vs::SlideTransition> : EnumCodec<vs::SlideTransition> {
  static constexpr std::array<std::string_view, 4> names = {"none", "fade", "slideLeft", "zoom"};
};

template <>
struct Codec<vs::SlideElementKind> : EnumCodec<vs::SlideElementKind> {
  static constexpr std::array<std::string_view, 5> names = {"textBox", "shape", "image", "table",
                                                            "chart"};
};

template <>
struct Codec<vs::ShapeKind> : EnumCodec<vs::ShapeKind> {
  static constexpr std::array<std::string_view, 9> names = {
      "rect", "roundedRect", "ellipse", "triangle", "diamond", "arrowRight", "line", "star",
      "callout"};
};

template <>
struct Codec<vs::TextFit> : RecordCodec<vs::TextFit> {
  using T = vs::TextFit;
  static constexpr std::string_view expecting = "struct TextFit";
  static constexpr auto fields =
      std::make_tuple(field<vjs::FiniteF64<1>>("fontScale", &T::font_scale, kDefault),
                      field<vjs::FiniteF64<0>>("lineSpacingReduction", &T::line_spacing_reduction, kDefault));
};

template <>
struct Codec<vs::LineEnd> : RecordCodec<vs::LineEnd> {
  using T = vs::LineEnd;
  static constexpr std::string_view expecting = "struct LineEnd";
  static constexpr auto fields =
      std::make_tuple(field("name", &T::name, kDefault), field("viewBox", &T::view_box, kDefault),
                      field("path", &T::path, kDefault), field<vjs::FiniteF64<0>>("widthPt", &T::width_pt, kDefault),
                      field("center", &T::center, kDefault));
};

template <>
struct Codec<vs::TextInsets> : RecordCodec<vs::TextInsets> {
  using T = vs::TextInsets;
  static constexpr std::string_view expecting = "struct TextInsets";
  static constexpr auto fields = std::make_tuple(
      field<vjs::FiniteF64<0>>("leftPt", &T::left_pt, kDefault), field<vjs::FiniteF64<0>>("topPt", &T::top_pt, kDefault),
      field<vjs::FiniteF64<0>>("rightPt", &T::right_pt, kDefault),
      field<vjs::FiniteF64<0>>("bottomPt", &T::bottom_pt, kDefault));
};

// Every key may be absent; the member initializers of ElementStyle are the per-key defaults.
template <>
struct Codec<vs::ElementStyle> : RecordCodec<vs::ElementStyle> {
  using T = vs::ElementStyle;
  static constexpr std::string_view expecting = "struct ElementStyle";
  static constexpr auto fields = std::make_tuple(
      field("fill", &T::fill, kDefault), field("stroke", &T::stroke, kDefault),
      field<vjs::FiniteF64<0>>("strokeWidthPt", &T::stroke_width_pt, kDefault),
      field<vjs::FiniteF64<1>>("opacity", &T::opacity, kDefault),
      field("textColor", &T::text_color, kDefault),
      field("fontFamily", &T::font_family, kDefault),
      field<vjs::FiniteF64<20>>("fontSizePt", &T::font_size_pt, kDefault),
      field("bold", &T::bold, kDefault), field("italic", &T::italic, kDefault),
      field("align", &T::align, kDefault),
      field<vjs::FiniteF64<0>>("cornerRadiusPt", &T::corner_radius_pt, kDefault),
      field("textFit", &T::text_fit, kDefault), field("noWrap", &T::no_wrap, kDefault),
      field("autoGrow", &T::auto_grow, kDefault), field("allCaps", &T::all_caps, kDefault),
      field("verticalAlign", &T::vertical_align, kDefault), field("lineStart", &T::line_start, kDefault),
      field("lineEnd", &T::line_end, kDefault), field("insets", &T::insets, kDefault),
      field("lineSpacing", &T::line_spacing, kDefault), field("strokeDash", &T::stroke_dash, kDefault),
      field("lineHeightPt", &T::line_height_pt, kDefault), field("spaceBeforePt", &T::space_before_pt, kDefault),
      field("spaceAfterPt", &T::space_after_pt, kDefault), field("flipH", &T::flip_h, kDefault),
      field("flipV", &T::flip_v, kDefault));
  static void write(Writer& w, const T& v) {
    write_leaving_out(w, v, fields, [&](std::string_view name) {
      if (name == "insets") return !v.insets;
      if (name == "strokeDash") return v.stroke_dash.empty();
      if (name == "lineHeightPt") return !v.line_height_pt;
      if (name == "spaceBeforePt") return !v.space_before_pt;
      if (name == "spaceAfterPt") return !v.space_after_pt;
      if (name == "lineSpacing") return !v.line_spacing;
      if (name == "flipH") return !v.flip_h;
      if (name == "flipV") return !v.flip_v;
      return (name == "textFit" && !v.text_fit) || (name == "noWrap" && !v.no_wrap) || (name == "autoGrow" && !v.auto_grow) ||
             (name == "allCaps" && !v.all_caps) || (name == "verticalAlign" && v.vertical_align.empty()) ||
             (name == "lineStart" && !v.line_start) || (name == "lineEnd" && !v.line_end);
    });
  }
};

template <>
struct Codec<vs::SlideTheme> : RecordCodec<vs::SlideTheme> {
  using T = vs::SlideTheme;
  static constexpr std::string_view expecting = "struct SlideTheme";
  static constexpr auto fields = std::make_tuple(
      field("name", &T::name), field("background", &T::background),
      field("surface", &T::surface), field("primary", &T::primary), field("accent", &T::accent),
      field("textPrimary", &T::text_primary), field("textMuted", &T::text_muted),
      field("fontHeading", &T::font_heading), field("fontBody", &T::font_body));
};

template <>
struct Codec<vs::SlideChartData> : RecordCodec<vs::SlideChartData> {
  using T = vs::SlideChartData;
  static constexpr std::string_view expecting = "struct SlideChartData";
  static constexpr auto fields =
      std::make_tuple(field("kind", &T::kind), field("title", &T::title),
                      field("labels", &T::labels), field<vjs::FiniteF64List>("values", &T::values),
                      field("horizontal", &T::horizontal, kDefault), field("legend", &T::legend, kDefault),
                      field("seriesNames", &T::series_names, kDefault));
  static void write(Writer& w, const T& v) {
    write_leaving_out(w, v, fields, [&](std::string_view name) {
      return (name == "horizontal" && !v.horizontal) || (name == "legend" && v.legend.empty()) ||
             (name == "seriesNames" && v.series_names.empty());
    });
  }
};

template <>
struct Codec<vs::SlideTableLook> : RecordCodec<vs::SlideTableLook> {
  using T = vs::SlideTableLook;
  static constexpr std::string_view expecting = "struct SlideTableLook";
  static constexpr auto fields = std::make_tuple(
      field("headerRow", &T::header_row, kDefault), field("bandedRows", &T::banded_rows, kDefault),
      field("firstColumn", &T::first_column, kDefault), field("headerFill", &T::header_fill, kDefault),
      field("headerText", &T::header_text, kDefault), field("bandFill", &T::band_fill, kDefault));
};

template <>
struct Codec<vs::SlideParagraph> : RecordCodec<vs::SlideParagraph> {
  using T = vs::SlideParagraph;
  static constexpr std::string_view expecting = "struct SlideParagraph";
  static constexpr auto fields =
      std::make_tuple(field("level", &T::level, kDefault), field("bullet", &T::bullet, kDefault),
                      field("numbering", &T::numbering, kDefault),
                      field("indentPt", &T::indent_pt, kDefault),
                      field("hangPt", &T::hang_pt, kDefault), field("labelScale", &T::label_scale, kDefault),
                      field("labelColor", &T::label_color, kDefault), field("labelFont", &T::label_font, kDefault),
                      field("start", &T::start, kDefault));
  static void write(velmora_json::Writer& w, const T& v) {
    write_without_tail(w, v,
                       std::array<bool, 6>{!v.indent_pt, !v.hang_pt, !v.label_scale, !v.label_color, !v.label_font, !v.start});
  }
};

template <>
struct Codec<vs::SlideTextMark> : RecordCodec<vs::SlideTextMark> {
  using T = vs::SlideTextMark;
  static constexpr std::string_view expecting = "struct SlideTextMark";
  static constexpr auto fields = std::make_tuple(
      field("start", &T::start), field("end", &T::end), field("highlight", &T::highlight, kDefault),
      field("fontSizePt", &T::font_size_pt, kDefault), field("color", &T::color, kDefault),
      field("bold", &T::bold, kDefault), field("italic", &T::italic, kDefault),
      field("fontFamily", &T::font_family, kDefault), field("link", &T::link, kDefault),
      field("underline", &T::underline, kDefault));
  static void write(Writer& w, const T& v) {
    write_leaving_out(w, v, fields, [&](std::string_view name) {
      return (name == "fontSizePt" && !v.font_size_pt) || (name == "color" && !v.color) || (name == "bold" && !v.bold) ||
             (name == "italic" && !v.italic) || (name == "fontFamily" && !v.font_family) || (name == "link" && !v.link) ||
             (name == "underline" && !v.underline);
    });
  }
};

template <>
struct Codec<vs::ShapeGeometry> : RecordCodec<vs::ShapeGeometry> {
  using T = vs::ShapeGeometry;
  static constexpr std::string_view expecting = "struct ShapeGeometry";
  static constexpr auto fields =
      std::make_tuple(field("preset", &T::preset, kDefault), field("adjust", &T::adjust, kDefault),
                      field("odpType", &T::odp_type, kDefault), field("odpModifiers", &T::odp_modifiers, kDefault),
                      field("path", &T::path, kDefault));
};

template <>
struct Codec<vs::ImageCrop> : RecordCodec<vs::ImageCrop> {
  using T = vs::ImageCrop;
  static constexpr std::string_view expecting = "struct ImageCrop";
  static constexpr auto fields = std::make_tuple(
      field<vjs::FiniteF64<0>>("left", &T::left, kDefault), field<vjs::FiniteF64<0>>("top", &T::top, kDefault),
      field<vjs::FiniteF64<0>>("right", &T::right, kDefault), field<vjs::FiniteF64<0>>("bottom", &T::bottom, kDefault));
};

template <>
struct Codec<vs::SlideTableCell> : RecordCodec<vs::SlideTableCell> {
  using T = vs::SlideTableCell;
  static constexpr std::string_view expecting = "struct SlideTableCell";
  static constexpr auto fields = std::make_tuple(
      field("fill", &T::fill, kDefault), field("stroke", &T::stroke, kDefault),
      field("strokeWidthPt", &T::stroke_width_pt, kDefault), field("textColor", &T::text_color, kDefault),
      field("bold", &T::bold, kDefault), field("italic", &T::italic, kDefault),
      field("fontSizePt", &T::font_size_pt, kDefault), field("colSpan", &T::col_span, kDefault),
      field("rowSpan", &T::row_span, kDefault), field("merged", &T::merged, kDefault),
      field("margins", &T::margins, kDefault));
  static void write(Writer& w, const T& v) {
    write_leaving_out(w, v, fields, [&](std::string_view name) {
      return (name == "margins" && !v.margins) || (name == "fill" && !v.fill) || (name == "stroke" && !v.stroke) ||
             (name == "strokeWidthPt" && !v.stroke_width_pt) || (name == "textColor" && !v.text_color) ||
             (name == "bold" && !v.bold) || (name == "italic" && !v.italic) ||
             (name == "fontSizePt" && !v.font_size_pt) || (name == "colSpan" && v.col_span == 1) ||
             (name == "rowSpan" && v.row_span == 1) || (name == "merged" && !v.merged);
    });
  }
};

template <>
struct Codec<vs::SlideElement> : RecordCodec<vs::SlideElement> {
  using T = vs::SlideElement;
  static constexpr std::string_view expecting = "struct SlideElement";
  static constexpr auto fields = std::make_tuple(
      field("id", &T::id), field("kind", &T::kind),
      field<vjs::FiniteF64<0>>("xPt", &T::x_pt), field<vjs::FiniteF64<0>>("yPt", &T::y_pt),
      field<vjs::FiniteF64<0>>("widthPt", &T::width_pt),
      field<vjs::FiniteF64<0>>("heightPt", &T::height_pt),
      field<vjs::FiniteF64<0>>("rotationDeg", &T::rotation_deg, kDefault),
      field("zIndex", &T::z_index, kDefault), field("text", &T::text, kDefault),
      field("shape", &T::shape, kDefault), field("imageDataUrl", &T::image_data_url, kDefault),
      field("table", &T::table, kDefault), field("chart", &T::chart, kDefault),
      // A present style starts from the per-key defaults, not from ElementStyle::default_style.
      field<vjs::FreshRecord<vs::ElementStyle>>("style", &T::style, kDefault),
      field("paragraphs", &T::paragraphs, kDefault), field("tableLook", &T::table_look, kDefault),
      field("cellVerticalAlign", &T::cell_vertical_align, kDefault), field("textMarks", &T::text_marks, kDefault),
      field("geometry", &T::geometry, kDefault), field("group", &T::group, kDefault), field("crop", &T::crop, kDefault),
      field("tableCells", &T::table_cells, kDefault));
  static void write(Writer& w, const T& v) {
    write_leaving_out(w, v, fields, [&](std::string_view name) {
      return (name == "tableCells" && !v.table_cells) || (name == "paragraphs" && !v.paragraphs) || (name == "tableLook" && !v.table_look) ||
             (name == "cellVerticalAlign" && !v.cell_vertical_align) || (name == "textMarks" && !v.text_marks) ||
             (name == "geometry" && !v.geometry) || (name == "group" && !v.group) || (name == "crop" && !v.crop);
    });
  }
};

template <>
struct Codec<vs::Slide> : RecordCodec<vs::Slide> {
  using T = vs::Slide;
  static constexpr std::string_view expecting = "struct Slide";
  static constexpr auto fields = std::make_tuple(
      field("id", &T::id), field("title", &T::title), field("layout", &T::layout),
      field("background", &T::background, kDefault), field("elements", &T::elements),
      field("notes", &T::notes, kDefault), field("transition", &T::transition, kDefault),
      field("hidden", &T::hidden, kDefault));
};

template <>
struct Codec<vs::Presentation> : RecordCodec<vs::Presentation> {
  using T = vs::Presentation;
  static constexpr std::string_view expecting = "struct Presentation";
  static constexpr auto fields = std::make_tuple(
      field("metadata", &T::metadata, kDefault), field("aspect", &T::aspect, kDefault),
      field<vjs::FiniteF64<960>>("widthPt", &T::width_pt),
      field<vjs::FiniteF64<540>>("heightPt", &T::height_pt),
      field("theme", &T::theme, kDefault),
      field("showSlideNumbers", &T::show_slide_numbers, kDefault),
      field("footerText", &T::footer_text, kDefault), field("slides", &T::slides),
      field("passthrough", &T::passthrough, kDefault));
};

}  // namespace velmora_json
