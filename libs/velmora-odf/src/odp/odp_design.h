// What presentation objects take from elsewhere in the package: named styles with their parent
// chains (presentation, graphic, paragraph and text families), the master pages' placeholder
// frames and backgrounds, and the charts held as embedded objects.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "velmora/odf/odp.h"
#include "velmora/zipxml/safe_zip.h"

namespace velmora_odf::odp::design {

struct FrameBox {
  double x = 0, y = 0, w = 0, h = 0;  // points, as written
};

class OdpDesign {
 public:
  // Collects the styles and master pages of a styles.xml or the automatic styles of a
  // content.xml (stopping at its body). Malformed XML keeps what was read.
  void read(std::string_view xml);

  // The style's properties over its parents', applied onto `style`; a missing name or a parent
  // chain that loops changes nothing past what was found.
  void apply(std::string_view family, std::string_view name, ElementStyle& style) const;
  // The text look the package's default graphic style gives every element beneath its own
  // styles (LibreOffice's face and size for text whose styles name none).
  void apply_defaults(ElementStyle& style) const;
  bool has(std::string_view family, std::string_view name) const;
  // Where a table-cell style sets its text, following its parents: "middle", "bottom" or empty.
  std::string cell_vertical_align(std::string_view name) const;
  // What a table-cell style (or its parents) paints: its fill colour and the colour of its
  // borders, each absent for none; nothing when no such style is known.
  struct CellPaint {
    std::optional<std::string> fill, border;
    double border_width_pt = 0;  // the width the border's text gives first; 0 when it gives none
    std::optional<velmora_model::slides::TextInsets> padding;  // the room round its words, where given
  };
  std::optional<CellPaint> cell_paint(std::string_view name) const;
  // What a table design (table:table-template) gives a table that uses its first-row and banded
  // rows' styles: the header row's and bands' colours, and the body's fill and words' colour.
  struct TableDesign {
    velmora_model::slides::SlideTableLook look;
    std::optional<std::string> body_fill, body_text;
  };
  std::optional<TableDesign> table_design(std::string_view name, bool first_row, bool banded) const;
  // The colour a text or paragraph style (or its parents) puts behind its words; empty for none.
  std::string text_highlight(std::string_view family, std::string_view name) const;
  // The line a text or paragraph style (or its parents) draws under its words: "single",
  // "double", empty for none; nothing where none of them says.
  std::optional<std::string> text_underline(std::string_view family, std::string_view name) const;
  // Where picture fills of styles applied later find their pictures, and the scale of their tiles.
  void set_archive(const velmora_zipxml::SafeZipArchive* archive, double scale) {
    archive_ = archive;
    scale_ = scale;
  }
  // The clip of a graphic style or its nearest parent that gives one ("rect(…)"); nothing for none.
  std::optional<std::string> clip(std::string_view name) const;
  // Whether the style or a parent shrinks its text to fit the frame.
  bool shrinks_text(std::string_view family, std::string_view name) const;

  // The fill colour of a drawing-page style, following its parents.
  std::optional<std::string> page_fill(std::string_view name) const;
  // The background of a drawing-page style, following its parents: its colour, gradient (as a
  // linear-gradient text) or picture (as url(data URL), the bytes from `archive` or the style
  // part itself); nothing for none. A picture that repeats at a given size carries ";tile=WxH"
  // (points times `scale`) in its data URL.
  std::optional<std::string> page_background(std::string_view name, const velmora_zipxml::SafeZipArchive* archive,
                                             double scale = 1) const;

  // The look of a list style's level (0 the outermost), following a presentation style's own list
  // style where `name` is empty; nothing when no such style is known.
  struct ListLevel {
    std::optional<std::string> bullet, numbering;
    // Where the level puts its text and how far its label hangs before it, in points, when the
    // style says.
    std::optional<double> indent_pt, hang_pt;
    // The label's size over its text's, its colour and face, when the style gives them.
    std::optional<double> label_scale;
    std::optional<std::string> label_color, label_font;
    // The number a numbered level counts from, when the style gives one.
    std::optional<std::int32_t> start;
  };
  std::optional<ListLevel> list_level(std::string_view name, std::string_view presentation_style, int level) const;
  // Bullet pictures met, which show as a round bullet, and gradient and picture fills applied
  // that the package does not hold.
  std::uint64_t unresolved_looks() const { return picture_bullets_ + missing_gradients_; }

  // A named line-end mark's box and outline ("0 0 20 30", "M10 0l-10 30h20z"); nothing when unknown.
  std::optional<std::pair<std::string, std::string>> marker(std::string_view name) const;

  // The known dash (see stroke_dash.h) closest to the styles' dash of this name, drawn on a line
  // this wide; a name the styles do not define stays where it is a known dash, else "dash".
  std::string dash(std::string_view name, double width_pt) const;

  // A named gradient as a CSS linear gradient; nothing when unknown.
  std::optional<std::string> gradient_css(std::string_view name) const;

  struct MasterFrame {
    std::string cls;
    FrameBox box;
    std::string style;  // presentation style
  };
  struct Master {
    std::string page_style;  // drawing-page style of the master's background
    std::string display_name;
    std::vector<MasterFrame> frames;
  };
  const Master* master(std::string_view name) const;
  // The family a font face declaration gives under `face`, with the kind of face after it
  // ("Liberation Serif, serif"); `face` itself when nothing declares it.
  std::string font_family(std::string_view face) const;
  const std::string& first_master() const { return first_master_; }

 private:
  struct Style {
    std::string parent;
    std::vector<std::pair<std::string, std::string>> props;  // element local name, raw attributes
  };
  const Style* find(std::string_view family, std::string_view name) const;
  // A named fill image as url(data URL), ";tile=WxH" where it repeats at a size; nothing when the
  // package lacks it.
  std::optional<std::string> fill_image_css(std::string_view image, const std::optional<std::string>& repeat,
                                            const std::optional<std::string>& tile_w,
                                            const std::optional<std::string>& tile_h,
                                            const velmora_zipxml::SafeZipArchive* archive, double scale) const;
  const velmora_zipxml::SafeZipArchive* archive_ = nullptr;
  double scale_ = 1;
  std::map<std::string, Style, std::less<>> styles_;  // "family:name"
  Style graphic_default_;
  std::map<std::string, Master, std::less<>> masters_;
  struct Gradient {
    std::string style, start, end, angle;
  };
  struct FillImage {
    std::string href, data;  // a part of the package, or the picture's own base64 text
  };
  struct Template {
    std::string first_row, body, odd_rows;
  };
  std::map<std::string, Template, std::less<>> templates_;
  std::map<std::string, Gradient, std::less<>> gradients_;
  struct Hatch {
    std::string style, colour, rotation;
  };
  std::map<std::string, Hatch, std::less<>> hatches_;
  std::map<std::string, FillImage, std::less<>> fill_images_;
  std::map<std::string, std::pair<std::string, std::string>, std::less<>> markers_;
  struct Dash {
    std::string dots1, dots1_length, dots2, dots2_length, distance;
  };
  std::map<std::string, Dash, std::less<>> dashes_;
  std::string first_master_;
  std::map<std::string, std::string, std::less<>> font_faces_;
  // List styles by name; a presentation style's own under "presentation:" and its name.
  std::map<std::string, std::vector<std::pair<int, ListLevel>>, std::less<>> list_styles_;
  std::uint64_t picture_bullets_ = 0;
  mutable std::uint64_t missing_gradients_ = 0;
};

// A chart object's content.xml as slide chart data: its class, title, and every series'
// categories and values in turn; nothing when it holds no point.
std::optional<velmora_model::slides::SlideChartData> parse_odp_chart(std::string_view content_xml);
// A chart object's content.xml for one series of the chart's labels and values.
std::string build_odp_chart(const velmora_model::slides::SlideChartData& chart);

}  // namespace velmora_odf::odp::design
