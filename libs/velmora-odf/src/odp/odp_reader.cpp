// content.xml and styles.xml of a presentation, each in one forward pass, and the package
// around them.
#include <algorithm>
#include <tuple>
#include <charconv>
#include <cmath>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "odf_text.h"
#include "odp/odp_design.h"
#include "velmora/model/slides/paragraph_labels.h"
#include "velmora/model/slides/shape_presets.h"
#include "velmora/model/slides/table_cells.h"
#include "velmora/model/slides/text_looks.h"
#include "velmora/model/slides/text_marks.h"
#include "velmora/json/base64.h"
#include "velmora/odf/common.h"
#include "velmora/odf/odp.h"
#include "velmora/zipxml/xml_reader.h"
#include "velmora/zipxml/xml_utils.h"

namespace velmora_odf::odp {

using detail::trim;
using velmora_model::slides::SlideAspect;
using velmora_model::slides::SlideElement;
using velmora_model::slides::SlideElementKind;
using velmora_model::slides::SlideTheme;
using velmora_model::writer::TextAlign;
using velmora_zipxml::Event;
using velmora_zipxml::EventKind;
using velmora_zipxml::XmlReader;
using velmora_zipxml::xml_utils::decode_general_ref;
using velmora_zipxml::xml_utils::decode_text;
using velmora_zipxml::xml_utils::get_attr;
using velmora_zipxml::xml_utils::parse_odf_length_pt;

namespace {

struct Box {
  double x, y, w, h;
};

// The most spaces one space element gives, so a hostile count cannot grow a text without bound.
constexpr std::uint32_t kMaxSpaces = 256;
// The most cells one repeated cell gives in a row, likewise.
constexpr int kMaxRepeatedCells = 64;

// The size at which text shrunk to fit its frame fills no more than the frame, as the slide
// canvas lays it out (its padding, line height and a typical letter width), in steps of 5% as
// LibreOffice shrinks; never below 6 points.
double fitted_size(std::string_view text, double size, double width, double height) {
  constexpr double kPadX = 24, kPadY = 16, kLine = 1.35, kLetter = 0.5;
  const double line_width = std::max(width - kPadX, 1.0), room = height - kPadY;
  std::vector<std::size_t> letters(1, 0);
  for (unsigned char c : text) {
    if (c == '\n') letters.push_back(0);
    else if ((c & 0xC0) != 0x80) ++letters.back();
  }
  auto needed = [&](double s) {
    double lines = 0;
    for (std::size_t n : letters) lines += std::max(1.0, std::ceil(static_cast<double>(n) * kLetter * s / line_width));
    return lines * kLine * s;
  };
  double s = size;
  while (s > 6 && needed(s) > room) s = std::max(6.0, s * 0.95);
  // Down, so the size read again from a save still fits and stays as it is.
  return std::floor(s * 10) / 10;
}

// What each master page draws beneath the slides that show it, by the master's name.
using MasterElements = std::unordered_map<std::string, std::vector<SlideElement>>;

class ContentPass {
 public:
  ContentPass(const SafeZipArchive* archive, double sx, double sy, const design::OdpDesign* design)
      : archive_(archive), sx_(sx), sy_(sy), design_(design) {}

  // Reads the master pages of a styles.xml as pages of their own; their placeholders, which only
  // place the slides' own frames, draw nothing.
  MasterElements masters(std::string_view xml) {
    reading_masters_ = true;
    run(xml);
    return std::move(master_elements_);
  }
  void set_masters(const MasterElements* masters) { masters_ = masters; }

  OdpContent run(std::string_view xml) {
    XmlReader reader(xml);
    for (;;) {
      Event ev = reader.next();
      if (ev.kind == EventKind::Eof || ev.kind == EventKind::Error) break;
      switch (ev.kind) {
        case EventKind::Start: on_start(ev.tag, false); break;
        case EventKind::Empty: on_start(ev.tag, true); break;
        case EventKind::End: on_end(ev.tag.local_name()); break;
        case EventKind::Text: on_text(decode_text(ev.text)); break;
        case EventKind::GeneralRef: on_text(decode_general_ref(ev.text)); break;
        default: break;
      }
    }
    return OdpContent{std::move(slides_), slide_numbers_, std::move(footer_text_)};
  }

 private:
  void on_start(const Tag& tag, bool empty) {
    const std::string_view name = tag.local_name();
    if (name == "graphic-properties" || name == "paragraph-properties" || name == "text-properties") {
      if (!style_name_) return;
      auto it = registry_.find(*style_name_);
      if (it == registry_.end()) return;
      if (name == "graphic-properties") apply_odp_graphic_props(it->second, tag);
      else if (name == "paragraph-properties") apply_odp_para_props(it->second, tag);
      else apply_odp_text_props(it->second, tag);
    } else if (name == "drawing-page-properties") {
      if (style_name_) page_rules(tag, *style_name_);
    } else if (name == "enhanced-geometry") {
      if (in_shape_) {
        // A shape without a type is drawn by its path alone.
        const auto path = get_attr(tag, "enhanced-path");
        if (auto t = path ? std::optional<std::string>(get_attr(tag, "type").value_or("non-primitive")) : get_attr(tag, "type")) {
          shape_kind_ = parse_odp_shape_type(*t);
          geometry_ = odp_geometry(*t, get_attr(tag, "modifiers").value_or(""));
          if (geometry_ && !geometry_->preset.empty()) shape_kind_ = velmora_model::slides::nearest_kind(geometry_->preset);
          // A type we do not know (LibreOffice's "non-primitive" freeforms) draws as its path.
          if (geometry_ && geometry_->preset.empty() && path && shape_kind_ == ShapeKind::rect) {
            geometry_->path = odp_path_outline(*path, get_attr(tag, "viewBox").value_or(""), get_attr(tag, "sub-view-size").value_or(""));
          }
        }
        mirror_h_ = get_attr(tag, "mirror-horizontal").value_or("") == "true";
        mirror_v_ = get_attr(tag, "mirror-vertical").value_or("") == "true";
      }
    } else if (name == "image") {
      if (in_frame_ && !in_object_) picture(tag);
    } else if (name == "object") {
      if (in_frame_) chart_object(tag);
    } else if (name == "s" || name == "tab" || name == "line-break") {
      if (!in_para_) return;
      if (name == "tab") return on_text("\t");
      if (name == "line-break") {
        on_text("\n");
        // The paragraph goes on, indented as it began and without a label of its own.
        if (!lists_.empty() && !in_notes_ && !in_cell_ && !paragraphs_.empty()) {
          const auto line = static_cast<std::size_t>(std::count(element_buf_.begin(), element_buf_.end(), '\n'));
          if (paragraphs_.size() <= line) paragraphs_.resize(line + 1);
          paragraphs_[line].level = static_cast<std::int32_t>(lists_.size()) - 1;
        }
        return;
      }
      std::uint32_t n = 1;
      if (auto c = get_attr(tag, "c")) n = std::clamp<std::uint32_t>(detail::parse_u32(*c).value_or(1), 1, kMaxSpaces);
      on_text(std::string(n, ' '));
    } else if (name == "line" || name == "connector") {
      if (slide_ && !in_notes_ && !in_shape_ && !in_frame_) start_line(tag, empty);
    } else if (name == "rect" || name == "ellipse" || name == "circle") {
      // The plain shapes another program draws without a geometry of their own.
      if (slide_ && !in_notes_ && !in_shape_ && !in_frame_) {
        start_element(tag, true, false);
        shape_kind_ = name == "rect" ? ShapeKind::rect : ShapeKind::ellipse;
        if (empty) finish_shape();
      }
    } else if (empty && name != "table-cell" && name != "covered-table-cell") {
      return;
    } else if (name == "style") {
      style_name_ = get_attr(tag, "name");
      if (style_name_ && get_attr(tag, "family") == "graphic") registry_.try_emplace(*style_name_, ElementStyle::default_style());
    } else if (name == "footer-decl") {
      footer_buf_.clear();
      in_footer_ = true;
    } else if (name == "page" && !reading_masters_) {
      start_page(tag);
    } else if (name == "master-page" && reading_masters_) {
      start_page(tag);
      master_name_ = std::string(get_attr(tag, "name").value_or(""));
    } else if (name == "notes") {
      if (slide_) in_notes_ = true;
    } else if (name == "frame") {
      if (slide_ && !in_notes_ && !(reading_masters_ && get_attr(tag, "class"))) start_element(tag, false, true);
      // A notes page's page number, header, footer and date fields are no part of the notes.
      if (in_notes_) {
        auto cls = get_attr(tag, "class");
        notes_field_ = cls && *cls != "notes";
      }
    } else if (name == "custom-shape") {
      if (slide_ && !in_notes_) start_element(tag, true, true);
    } else if (name == "table") {
      if (in_frame_) {
        rows_.clear();
        cell_anchors_.clear();
        table_cells_.clear();
        cell_paint_.reset();
        in_table_ = true;
        // A table in a design of the file's takes its header row's and bands' colours from it.
        const auto on = [&](const char* attr) { return get_attr(tag, attr) == std::optional<std::string_view>("true"); };
        const auto design_name = get_attr(tag, "template-name");
        table_design_ = design_ && design_name ? design_->table_design(*design_name, on("use-first-row-styles"), on("use-banding-rows-styles"))
                                               : std::nullopt;
      }
    } else if (name == "table-row") {
      if (in_table_) row_.clear();
      row_anchors_.clear();
      row_cells_.clear();
      row_cell_style_ = std::string(get_attr(tag, "default-cell-style-name").value_or(""));
    } else if (name == "table-cell" || name == "covered-table-cell") {
      // A cell under a merged one keeps its column, so the cells after it stay in theirs.
      if (in_table_) {
        cell_buf_.clear();
        in_cell_ = true;
        const auto repeated = get_attr(tag, "number-columns-repeated");
        int n = 1;
        if (repeated) std::from_chars(repeated->data(), repeated->data() + repeated->size(), n);
        cell_repeat_ = std::clamp(n, 1, kMaxRepeatedCells);
        // A cell without a style of its own takes its row's.
        const std::string style(get_attr(tag, "style-name").value_or(row_cell_style_));
        cell_anchor_ = !style.empty() && design_ ? design_->cell_vertical_align(style) : std::string();
        if (cell_anchor_.empty()) cell_anchor_ = "top";
        // The table is painted as its first cell is.
        if (rows_.empty() && row_.empty() && !style.empty() && design_) cell_paint_ = design_->cell_paint(style);
        cell_look_ = base_style_;
        if (!style.empty() && design_) design_->apply("table-cell", style, cell_look_);
        cell_start(tag, name == "covered-table-cell", style);
        looks_.clear();
        if (empty) end_cell();
      }
    } else if (name == "list") {
      if ((in_frame_ || in_shape_) && !in_notes_ && !in_cell_) {
        // A nested list without a style of its own goes on in its parent's.
        auto style = get_attr(tag, "style-name");
        lists_.push_back(style ? std::string(*style) : lists_.empty() ? std::string() : lists_.back());
      }
    } else if (name == "list-item" || name == "list-header") {
      item_labelled_ = name == "list-item";
    } else if (name == "g") {
      if (!empty && slide_ && !in_notes_) groups_.push_back((reading_masters_ ? "mg" : "g") + std::to_string(++group_count_));
    } else if (name == "a") {
      // A link inside a link is the inner one's.
      if (in_para_) links_.emplace_back(get_attr(tag, "href").value_or(""));
    } else if (name == "p" || name == "span") {
      if (name == "p" && (in_frame_ || in_shape_) && !in_notes_ && !in_cell_ && !in_table_) list_paragraph();
      if (name == "p" && (in_frame_ || in_shape_ || in_notes_)) in_para_ = true;
      // A paragraph's or span's own style sets the element's text where it says something; the
      // look of its words counts towards the element's.
      if ((in_frame_ || in_shape_) && !in_notes_ && design_) {
        // In a cell the words start from the cell's look and leave the table's own style alone.
        const ElementStyle& start = in_cell_ ? cell_look_ : base_style_;
        ElementStyle look = name == "p" || looks_.empty() ? start : looks_.back();
        if (auto style = get_attr(tag, "style-name")) {
          if (!in_cell_) design_->apply(name == "p" ? "paragraph" : "text", *style, style_);
          design_->apply(name == "p" ? "paragraph" : "text", *style, look);
        }
        if (name == "p") looks_.clear();
        looks_.push_back(std::move(look));
      }
      // A paragraph's or span's highlight marks its words; an inner span without one keeps the
      // outer's, a paragraph's words without a span's keep the paragraph's.
      auto style = get_attr(tag, "style-name");
      std::string colour = style && design_ ? design_->text_highlight(name == "p" ? "paragraph" : "text", *style) : std::string();
      auto line = style && design_ ? design_->text_underline(name == "p" ? "paragraph" : "text", *style) : std::nullopt;
      if (name == "p") {
        para_highlight_ = std::move(colour);
        para_underline_ = line ? std::move(*line) : frame_underline_;
      } else {
        span_highlights_.push_back(colour.empty() && !span_highlights_.empty() ? span_highlights_.back() : std::move(colour));
        // A span that says nothing of a line keeps the one it stands in.
        span_underlines_.push_back(line ? std::move(*line) : !span_underlines_.empty() ? span_underlines_.back() : para_underline_);
      }
    }
  }

  // The listing of the paragraph starting now: its line is the element text's next one.
  void list_paragraph() {
    if (lists_.empty()) return;
    const auto line = static_cast<std::size_t>(std::count(element_buf_.begin(), element_buf_.end(), '\n'));
    velmora_model::slides::SlideParagraph p;
    p.level = static_cast<std::int32_t>(lists_.size()) - 1;
    auto look = design_ ? design_->list_level(lists_.back(), lists_.back().empty() ? pstyle_ : "", p.level)
                        : std::nullopt;
    if (item_labelled_) {
      // A list whose style is nowhere to be found shows round bullets.
      if (!look) {
        look = design::OdpDesign::ListLevel{"\xE2\x80\xA2", std::nullopt, std::nullopt, std::nullopt};
        if (!lists_.back().empty()) ++unresolved_looks_;
      }
      p.bullet = look->bullet;
      p.numbering = look->numbering;
      if (p.numbering) p.start = look->start;
      if (look->label_scale && *look->label_scale != 1) p.label_scale = look->label_scale;
      p.label_color = look->label_color;
      if (look->label_font && design_) p.label_font = design_->font_family(*look->label_font);
    }
    // Every paragraph of the level stands where the style puts the level's text.
    if (look && look->indent_pt) velmora_model::slides::set_paragraph_indent(p, *look->indent_pt, look->hang_pt.value_or(0));
    if (paragraphs_.size() <= line) paragraphs_.resize(line + 1);
    paragraphs_[line] = std::move(p);
    // Only the first paragraph of an item carries its label.
    item_labelled_ = false;
  }

  void on_end(std::string_view name) {
    if (name == "a") {
      if (!links_.empty()) links_.pop_back();
    } else if (name == "g") {
      if (!groups_.empty()) groups_.pop_back();
    } else if (name == "span") {
      if (!span_highlights_.empty()) span_highlights_.pop_back();
      if (!span_underlines_.empty()) span_underlines_.pop_back();
      if (looks_.size() > 1) looks_.pop_back();
    } else if (name == "list") {
      if (!lists_.empty() && (in_frame_ || in_shape_)) lists_.pop_back();
    } else if (name == "style") {
      style_name_.reset();
    } else if (name == "footer-decl") {
      if (!in_footer_) return;
      std::string_view t = trim(footer_buf_);
      if (!t.empty()) footer_text_ = std::string(t);
      in_footer_ = false;
    } else if (name == "page" && !reading_masters_) {
      if (slide_) {
        master_elements();
        slides_.push_back(std::move(*slide_));
      }
      slide_.reset();
    } else if (name == "master-page" && reading_masters_) {
      if (slide_) master_elements_[master_name_] = std::move(slide_->elements);
      slide_.reset();
    } else if (name == "notes") {
      if (in_notes_ && slide_) {
        while (!slide_->notes.empty() && slide_->notes.back() == '\n') slide_->notes.pop_back();
      }
      in_notes_ = false;
    } else if (name == "object") {
      in_object_ = false;
    } else if (name == "frame") {
      notes_field_ = false;
      if (in_frame_) finish_frame();
    } else if (name == "custom-shape" || name == "line" || name == "connector" || name == "rect" || name == "ellipse" ||
               name == "circle") {
      if (in_shape_) finish_shape();
    } else if (name == "table") {
      in_table_ = false;
    } else if (name == "table-row") {
      if (in_table_) {
        rows_.push_back(std::move(row_));
        row_.clear();
        cell_anchors_.push_back(std::move(row_anchors_));
        row_anchors_.clear();
        table_cells_.push_back(std::move(row_cells_));
        row_cells_.clear();
      }
    } else if (name == "table-cell" || name == "covered-table-cell") {
      end_cell();
    } else if (name == "p") {
      para_highlight_.clear();
      para_underline_.clear();
      if (!in_para_) return;
      in_para_ = false;
      // Each paragraph is a line of its own, in notes and cells as in frames.
      std::string* buf = in_notes_ ? (slide_ ? &slide_->notes : nullptr)
                         : in_cell_ ? &cell_buf_
                         : (in_frame_ || in_shape_) && !in_table_ ? &element_buf_
                                                                  : nullptr;
      if (buf && !buf->empty() && buf->back() != '\n') *buf += '\n';
    }
  }

  // A cell's reach and paint: the columns and rows it spans, or that it lies under one that does.
  void cell_start(const Tag& tag, bool covered, const std::string& style) {
    cell_own_ = {};
    cell_text_seen_ = false;
    auto count = [&](const char* attr) {
      const auto v = get_attr(tag, attr);
      int n = 1;
      if (v) std::from_chars(v->data(), v->data() + v->size(), n);
      return std::clamp(n, 1, 1000);
    };
    cell_own_.col_span = count("number-columns-spanned");
    cell_own_.row_span = count("number-rows-spanned");
    cell_own_.merged = covered;
    if (style.empty() || !design_) return;
    if (auto paint = design_->cell_paint(style)) {
      cell_own_.fill = paint->fill.value_or("");
      cell_own_.stroke = paint->border.value_or("");
      if (paint->border && paint->border_width_pt > 0) cell_own_.stroke_width_pt = paint->border_width_pt;
      cell_own_.margins = paint->padding;
    }
  }

  void own_text_look(const ElementStyle& look) {
    cell_text_seen_ = true;
    cell_own_.text_color = look.text_color;
    cell_own_.bold = look.bold;
    cell_own_.italic = look.italic;
    cell_own_.font_size_pt = look.font_size_pt;
  }

  void end_cell() {
    if (!in_cell_) return;
    while (!cell_buf_.empty() && cell_buf_.back() == '\n') cell_buf_.pop_back();
    // The cell's words look as its first words do, else as its style says.
    if (!cell_text_seen_) own_text_look(cell_look_);
    for (int k = 1; k < cell_repeat_ && row_.size() < static_cast<std::size_t>(kMaxRepeatedCells); ++k) {
      row_.push_back(cell_buf_);
      row_anchors_.push_back(cell_anchor_);
      row_cells_.push_back(cell_own_);
    }
    row_.push_back(std::move(cell_buf_));
    row_anchors_.push_back(cell_anchor_);
    row_cells_.push_back(std::exchange(cell_own_, {}));
    cell_buf_.clear();
    in_cell_ = false;
  }

  void on_text(std::string text) {
    if (in_footer_) {
      footer_buf_ += text;
    } else if (in_para_) {
      if (in_notes_) {
        if (slide_ && !notes_field_) slide_->notes += text;
      } else if (in_cell_) {
        cell_buf_ += text;
        if (!looks_.empty()) cell_looks_.add(looks_.back(), text);
        if (!cell_text_seen_ && !text.empty()) own_text_look(looks_.empty() ? cell_look_ : looks_.back());
      } else if (in_frame_ || in_shape_) {
        const std::size_t from = element_buf_.size();
        element_buf_ += text;
        if (!looks_.empty()) text_looks_.add(looks_.back(), text);
        const std::string& colour = !span_highlights_.empty() && !span_highlights_.back().empty() ? span_highlights_.back() : para_highlight_;
        velmora_model::slides::ByteMark mark{from, element_buf_.size(), colour};
        // The words' own look, kept where it differs from the element's once that is settled.
        if (!looks_.empty()) {
          const ElementStyle& l = looks_.back();
          mark.look.font_size_pt = l.font_size_pt;
          mark.look.color = l.text_color;
          mark.look.bold = l.bold;
          mark.look.italic = l.italic;
          mark.look.font_family = l.font_family;
        }
        if (!links_.empty() && !links_.back().empty()) mark.look.link = links_.back();
        if (const std::string& line = !span_underlines_.empty() ? span_underlines_.back() : para_underline_; !line.empty())
          mark.look.underline = line;
        marks_.push_back(std::move(mark));
      }
    }
  }

  void page_rules(const Tag& tag, const std::string& style) {
    if (auto fill = get_attr(tag, "fill-color"); fill && !fill->empty() && fill->front() == '#') page_fill_[style] = *fill;
    if (get_attr(tag, "visibility") == "hidden") hidden_.insert(style);
    if (get_attr(tag, "background-objects-visible") == "false") bare_.insert(style);
    if (get_attr(tag, "display-page-number") == "true") slide_numbers_ = true;
    if (auto t = get_attr(tag, "type")) {
      SlideTransition tr = parse_odp_transition(*t);
      if (tr != SlideTransition::none) transitions_[style] = tr;
    }
  }

  void start_page(const Tag& tag) {
    Slide s;
    const std::size_t n = slides_.size() + 1;
    s.id = "slide-" + std::to_string(n);
    auto name = get_attr(tag, "name");
    s.title = name ? *name : "Slide " + std::to_string(n);
    s.layout = "blank";
    const auto page_style = get_attr(tag, "style-name");
    if (const auto& style = page_style) {
      // A slide's own gradient or picture too, where the styles are known.
      if (auto bg = design_ ? design_->page_background(*style, archive_, sx_) : std::nullopt) {
        s.background = std::move(bg);
      } else if (auto it = page_fill_.find(*style); it != page_fill_.end()) {
        s.background = it->second;
      }
      s.hidden = hidden_.count(*style) > 0;
      shows_master_ = bare_.count(*style) == 0;
      if (auto it = transitions_.find(*style); it != transitions_.end()) s.transition = it->second;
    }
    master_ = nullptr;
    if (!page_style) shows_master_ = true;
    master_name_ = std::string(get_attr(tag, "master-page-name").value_or(""));
    if (design_ && !master_name_.empty()) master_ = design_->master(master_name_);
    slide_ = std::move(s);
    k_ = 0;
    groups_.clear();
    group_count_ = 0;
  }

  double length(const Tag& tag, std::string_view name, double fallback, double scale) {
    auto v = get_attr(tag, name);
    if (!v) return fallback;
    auto pt = parse_odf_length_pt(*v);
    return pt ? *pt * scale : fallback;
  }

  // `grows`: the element's height follows its text unless a style says otherwise, as LibreOffice
  // holds for text frames and custom shapes (not for plain rectangles, ellipses and lines).
  void start_element(const Tag& tag, bool shape, bool grows) {
    rows_.clear();
    marks_.clear();
    image_url_.reset();
    chart_.reset();
    in_object_ = false;
    box_ = {length(tag, "x", 60, sx_), length(tag, "y", 60, sy_), length(tag, "width", shape ? 160 : 400, sx_),
            length(tag, "height", shape ? 100 : 90, sy_)};
    // A presentation object without a place of its own sits where its master page's frame of the
    // same class does.
    const auto cls = get_attr(tag, "class");
    const design::OdpDesign::MasterFrame* from_master = nullptr;
    if (cls && master_) {
      for (const auto& f : master_->frames) {
        if (f.cls == *cls) {
          from_master = &f;
          break;
        }
      }
    }
    if (from_master) {
      const auto& b = from_master->box;
      if (!get_attr(tag, "x")) box_.x = b.x * sx_;
      if (!get_attr(tag, "y")) box_.y = b.y * sy_;
      if (!get_attr(tag, "width")) box_.w = b.w * sx_;
      if (!get_attr(tag, "height")) box_.h = b.h * sy_;
    }
    auto transform = get_attr(tag, "transform");
    rotation_ = 0;
    turned_over_ = mirror_h_ = mirror_v_ = false;
    if (transform) {
      // A turned shape stands where its transform puts it (LibreOffice writes no x and y then).
      if (auto placed = parse_odf_transform(*transform, box_.w / sx_, box_.h / sy_)) {
        if (!get_attr(tag, "x")) box_.x = placed->x_pt * sx_;
        if (!get_attr(tag, "y")) box_.y = placed->y_pt * sy_;
        rotation_ = placed->rotation_deg;
        turned_over_ = placed->mirrored;
      }
    }
    style_ = ElementStyle::default_style();
    style_.auto_grow = grows;
    shrink_ = false;
    frame_underline_.clear();
    if (design_) {
      // Text without a colour of its own shows in the deck's text colour.
      if (plain_text_colour_) style_.text_color.reset();
      design_->apply_defaults(style_);
      auto pstyle = get_attr(tag, "style-name");
      const bool presentation_style = pstyle && design_->has("presentation", *pstyle);
      if (from_master && !from_master->style.empty() && !presentation_style) design_->apply("presentation", from_master->style, style_);
      if (presentation_style) design_->apply("presentation", *pstyle, style_);
      if (pstyle && design_->has("graphic", *pstyle)) design_->apply("graphic", *pstyle, style_);
      if (auto text_style = get_attr(tag, "text-style-name")) design_->apply("paragraph", *text_style, style_);
      // A line under the whole box's words comes from its presentation style (or its master
      // frame's), where LibreOffice draws it from; it draws none from a frame's other styles.
      const std::string line_style = presentation_style ? std::string(*pstyle) : from_master ? from_master->style : std::string();
      if (!line_style.empty()) frame_underline_ = design_->text_underline("presentation", line_style).value_or("");
      const std::string& inherited = from_master && !presentation_style ? from_master->style : std::string();
      shrink_ = (pstyle && (design_->shrinks_text(presentation_style ? "presentation" : "graphic", *pstyle))) ||
                (!inherited.empty() && design_->shrinks_text("presentation", inherited));
      // A placeholder whose styles give no padding has none in LibreOffice; a plain frame, as ours
      // are, would take its default padding and move the text.
      if ((presentation_style || !inherited.empty()) && !style_.insets) style_.insets = velmora_model::slides::TextInsets{};
    } else if (auto name = get_attr(tag, "style-name")) {
      if (auto it = registry_.find(*name); it != registry_.end()) style_ = it->second;
    }
    pstyle_ = std::string(get_attr(tag, "style-name").value_or(""));
    clip_ = design_ && !shape && !pstyle_.empty() ? design_->clip(pstyle_) : std::nullopt;
    picture_cm_.reset();
    base_style_ = style_;
    looks_.clear();
    links_.clear();
    text_looks_ = {};
    cell_looks_ = {};
    lists_.clear();
    paragraphs_.clear();
    in_frame_ = !shape;
    in_shape_ = shape;
    in_notes_ = false;
    if (shape) shape_kind_ = ShapeKind::rect;
    else in_table_ = false;
    geometry_.reset();
    element_buf_.clear();
  }

  // A line between two points, as the line shape the slide draws: through the middle of a box as
  // long as the line, turned about the box's centre to the line's slope.
  void start_line(const Tag& tag, bool empty) {
    start_element(tag, true, false);
    const double x1 = length(tag, "x1", 0, sx_), y1 = length(tag, "y1", 0, sy_);
    const double x2 = length(tag, "x2", 0, sx_), y2 = length(tag, "y2", 0, sy_);
    const double dx = x2 - x1, dy = y2 - y1;
    const double along = std::hypot(dx, dy);
    box_ = {(x1 + x2 - along) / 2, (y1 + y2) / 2, along, 0};
    rotation_ = along > 0 ? std::atan2(dy, dx) * 57.29577951308232 : 0;
    if (rotation_ < 0) rotation_ += 360;
    shape_kind_ = ShapeKind::line;
    if (empty) finish_shape();
  }

  // A chart held as an embedded object: its data become the element's chart.
  void chart_object(const Tag& tag) {
    in_object_ = true;
    if (!archive_) return;
    auto href = get_attr(tag, "href");
    if (!href) return;
    std::string_view dir = *href;
    while (dir.starts_with("./")) dir.remove_prefix(2);
    while (dir.ends_with("/")) dir.remove_suffix(1);
    auto content = archive_->get_utf8(std::string(dir) + "/content.xml");
    if (!content.ok() || !content.value()) return;
    chart_ = design::parse_odp_chart(*content.value());
  }

  void add(SlideElementKind kind, const char* id_part, double min_w, double min_h, SlideElement e) {
    // One look stands for the element's text: that of most of its words.
    if (e.text) text_looks_.settle(style_);
    text_looks_ = {};
    if (shrink_ && e.text) {
      // The shrink is kept with the size it gives, so saves shrink the text again.
      const double full = style_.font_size_pt;
      style_.font_size_pt = fitted_size(*e.text, full, box_.w, box_.h);
      const double scale = full > 0 && std::isfinite(full) ? std::clamp(std::round(style_.font_size_pt / full * 1000) / 1000, 0.01, 1.0) : 1.0;
      style_.text_fit = velmora_model::slides::TextFit{scale, 0.0};
    }
    e.id = slide_->id + "-" + id_part + "-" + std::to_string(k_);
    e.kind = kind;
    e.x_pt = box_.x;
    e.y_pt = box_.y;
    // An element keeps the size its file gives; only one without a size gets the least one.
    // A line is as high as nothing.
    const bool line = e.shape == ShapeKind::line;
    e.width_pt = box_.w > 0 || line ? box_.w : min_w;
    e.height_pt = box_.h > 0 || line ? box_.h : min_h;
    e.rotation_deg = rotation_;
    e.z_index = k_;
    for (const auto& g : groups_) e.group = e.group ? *e.group + "/" + g : g;
    e.style = style_;
    // A picture is mirrored by its style, a shape by its geometry, either also by its transform;
    // a line's ends say it all.
    if (kind != SlideElementKind::image) {
      e.style.flip_h = mirror_h_;
      e.style.flip_v = mirror_v_;
      // LibreOffice mirrors a shape's geometry after turning it: mirrored once, the turn runs the
      // other way round.
      if (mirror_h_ != mirror_v_ && e.rotation_deg != 0) e.rotation_deg = 360 - e.rotation_deg;
    }
    if (turned_over_) e.style.flip_h = !e.style.flip_h;
    if (line) e.style.flip_h = e.style.flip_v = false;
    // LibreOffice puts text at the top where no style says otherwise.
    if (kind == SlideElementKind::textBox || kind == SlideElementKind::shape) {
      const std::string at = e.style.vertical_align;
      velmora_model::slides::set_text_vertical_align(e, at);
    } else if (kind != SlideElementKind::table) {
      e.style.vertical_align.clear();
    }
    // The styles' dash by its name, as the known dash nearest it; an outline not drawn has none.
    if (!e.style.stroke) e.style.stroke_dash.clear();
    else if (!e.style.stroke_dash.empty())
      e.style.stroke_dash = design_ ? design_->dash(e.style.stroke_dash, e.style.stroke_width_pt) : std::string("dash");
    // A mark the styles do not draw is no mark.
    for (auto* end : {&e.style.line_start, &e.style.line_end}) {
      if (!*end) continue;
      const auto outline = design_ ? design_->marker((*end)->name) : std::nullopt;
      if (outline && !outline->second.empty()) std::tie((*end)->view_box, (*end)->path) = *outline;
      else end->reset();
    }
    if (e.text && !marks_.empty()) {
      for (auto& m : marks_) {
        auto& l = m.look;
        // A shrunk element's words shrink with it, each from its own size.
        if (l.font_size_pt && (shrink_ || std::fabs(*l.font_size_pt - e.style.font_size_pt) < 0.05)) l.font_size_pt.reset();
        if (l.color == e.style.text_color || !l.color) l.color.reset();
        if (l.bold == e.style.bold) l.bold.reset();
        if (l.italic == e.style.italic) l.italic.reset();
        if (l.font_family == e.style.font_family || !l.font_family) l.font_family.reset();
      }
      e.text_marks = velmora_model::slides::text_marks_from_bytes(*e.text, std::move(marks_));
    }
    marks_.clear();
    if (e.text && !paragraphs_.empty()) {
      const auto lines = static_cast<std::size_t>(std::count(e.text->begin(), e.text->end(), '\n')) + 1;
      if (paragraphs_.size() > lines) paragraphs_.resize(lines);
      if (std::any_of(paragraphs_.begin(), paragraphs_.end(), [](const auto& p) { return p.bullet || p.numbering || p.level > 0; }))
        e.paragraphs = std::move(paragraphs_);
    }
    paragraphs_.clear();
    slide_->elements.push_back(std::move(e));
  }

  std::string element_text() {
    std::string t = std::move(element_buf_);
    element_buf_.clear();
    while (!t.empty() && t.back() == '\n') t.pop_back();
    return t;
  }

  void finish_frame() {
    // Only text follows its height; a table, chart or picture keeps the size it is given.
    if (chart_ || !rows_.empty() || image_url_) style_.auto_grow = false;
    // A table frame also holds a picture, which is only the table's preview; so does a chart's.
    if (slide_ && chart_) {
      ++k_;
      SlideElement e;
      e.chart = std::move(chart_);
      chart_.reset();
      add(SlideElementKind::chart, "cht", 120, 80, std::move(e));
    } else if (slide_ && !rows_.empty()) {
      ++k_;
      SlideElement e;
      e.table = std::move(rows_);
      rows_.clear();
      velmora_model::slides::set_cell_vertical_aligns(e, std::move(cell_anchors_));
      cell_anchors_.clear();
      auto cells = std::move(table_cells_);
      table_cells_.clear();
      // Cells show their own fill, else the frame's; the frame's outline is not drawn around
      // them, only the cells' own borders are.
      if (cell_paint_) style_.fill = cell_paint_->fill;
      if (table_design_) {
        const auto& d = *table_design_;
        if (d.look.header_row || d.look.banded_rows) e.table_look = d.look;
        if (d.body_fill) style_.fill = d.body_fill;
        if (d.body_text) style_.text_color = d.body_text;
      }
      style_.stroke = cell_paint_ ? cell_paint_->border : std::nullopt;
      if (style_.stroke && cell_paint_->border_width_pt > 0) style_.stroke_width_pt = cell_paint_->border_width_pt;
      // The cells' words show at the size and in the face most of their letters have.
      if (auto look = std::exchange(cell_looks_, {}).dominant()) {
        if (look->font_size_pt) style_.font_size_pt = *look->font_size_pt;
        if (look->font_family) style_.font_family = look->font_family;
      }
      style_.vertical_align = e.style.vertical_align;
      // Each cell keeps what it shows unlike the table.
      e.style = style_;
      velmora_model::slides::set_table_cells(e, std::move(cells));
      add(SlideElementKind::table, "tbl", 60, 40, std::move(e));
    } else if (image_url_ && slide_) {
      ++k_;
      SlideElement e;
      e.image_data_url = std::move(*image_url_);
      e.crop = crop();
      add(SlideElementKind::image, "img", 30, 24, std::move(e));
    } else if (std::string text = element_text(); !text.empty() && slide_) {
      ++k_;
      SlideElement e;
      e.text = std::move(text);
      add(SlideElementKind::textBox, "el", 30, 24, std::move(e));
    }
    in_frame_ = false;
    image_url_.reset();
  }

  // The frame's clip as shares of its picture cut away; nothing where it cuts nothing or the
  // picture's size is unknown.
  std::optional<velmora_model::slides::ImageCrop> crop() const {
    if (!clip_ || !picture_cm_) return std::nullopt;
    std::string_view c = detail::trim(*clip_);
    if (!c.starts_with("rect(") || !c.ends_with(")")) return std::nullopt;
    c = c.substr(5, c.size() - 6);
    double side[4] = {0, 0, 0, 0};  // top, right, bottom, left, in centimetres
    for (int k = 0; k < 4; ++k) {
      const std::size_t comma = c.find(',');
      const std::string_view v = detail::trim(c.substr(0, comma));
      if (v != "auto") {
        const auto pt = parse_odf_length_pt(v);
        if (!pt) return std::nullopt;
        side[k] = *pt / 72 * 2.54;
      }
      if (comma == std::string_view::npos) {
        if (k != 3) return std::nullopt;
        break;
      }
      c.remove_prefix(comma + 1);
    }
    const auto [w, h] = *picture_cm_;
    auto share = [](double cut, double length) { return std::clamp(std::round(cut / length * 100000) / 100000, 0.0, 1.0); };
    velmora_model::slides::ImageCrop out{share(side[3], w), share(side[0], h), share(side[1], w), share(side[2], h)};
    if (out == velmora_model::slides::ImageCrop{}) return std::nullopt;
    return out;
  }

  void finish_shape() {
    in_shape_ = false;
    if (!slide_) return;
    ++k_;
    SlideElement e;
    e.shape = shape_kind_;
    e.geometry = std::exchange(geometry_, std::nullopt);
    std::string text = element_text();
    if (!text.empty()) e.text = std::move(text);
    add(SlideElementKind::shape, "shp", 24, 16, std::move(e));
  }

  // What the master page draws, beneath the slide's own elements and after them in the list.
  void master_elements() {
    if (!masters_ || !shows_master_) return;
    auto it = masters_->find(master_name_);
    if (it == masters_->end()) return;
    const auto count = static_cast<std::int32_t>(it->second.size());
    std::int32_t k = 0;
    for (const auto& from : it->second) {
      ++k;
      SlideElement e = from;
      e.id = std::string(velmora_model::slides::kDesignElementPrefix) + std::to_string(slides_.size() + 1) + "-" + std::to_string(k);
      e.z_index = k - 1 - count;
      slide_->elements.push_back(std::move(e));
    }
  }

  void picture(const Tag& tag) {
    if (!archive_) return;
    auto href = get_attr(tag, "href");
    if (!href) return;
    std::string_view path = *href;
    while (path.starts_with("./")) path.remove_prefix(2);
    auto bytes = archive_->get_bytes(path);
    if (!bytes) return;
    image_url_ = "data:" + odp_mime_from_path(*href) + ";base64," + velmora_json::base64_encode(*bytes);
    picture_cm_ = detail::picture_cm(*bytes);
  }

  const SafeZipArchive* archive_;
  double sx_, sy_;
  const design::OdpDesign* design_;
  const design::OdpDesign::Master* master_ = nullptr;
  std::optional<velmora_model::slides::SlideChartData> chart_;
  bool in_object_ = false;
  bool reading_masters_ = false;
  std::string master_name_;  // of the page being read
  MasterElements master_elements_;
  const MasterElements* masters_ = nullptr;

 public:
  // The deck's theme gives text its colour (its master page has a background of its own).
  bool plain_text_colour_ = false;
  // Lists naming a style the package does not hold.
  std::uint64_t unresolved_looks_ = 0;

 private:
  std::vector<Slide> slides_;
  std::optional<Slide> slide_;
  std::int32_t k_ = 0;
  bool slide_numbers_ = false;
  std::optional<std::string> footer_text_;

  Box box_{};
  double rotation_ = 0;
  bool turned_over_ = false;         // the transform mirrors the element
  bool mirror_h_ = false, mirror_v_ = false;  // the shape's geometry mirrors it
  bool shrink_ = false;  // the element's text shrinks to fit it
  ShapeKind shape_kind_ = ShapeKind::rect;
  std::optional<velmora_model::slides::ShapeGeometry> geometry_;
  ElementStyle style_ = ElementStyle::default_style();

  std::unordered_map<std::string, ElementStyle> registry_;
  std::unordered_map<std::string, std::string> page_fill_;
  std::unordered_set<std::string> hidden_, bare_;  // page styles: hidden, without the master's objects
  bool shows_master_ = true;
  std::unordered_map<std::string, SlideTransition> transitions_;
  std::optional<std::string> style_name_;

  bool in_frame_ = false, in_shape_ = false, in_notes_ = false, in_table_ = false, in_cell_ = false, in_para_ = false,
       in_footer_ = false;
  std::string element_buf_, cell_buf_, footer_buf_;
  std::vector<std::string> row_;
  std::vector<std::vector<std::string>> rows_;
  std::string cell_anchor_;
  std::string row_cell_style_;  // the cell style a row gives its cells
  std::optional<design::OdpDesign::CellPaint> cell_paint_;
  std::vector<std::string> row_anchors_;
  int cell_repeat_ = 1;  // how many columns the cell being read stands for
  std::vector<std::vector<std::string>> cell_anchors_;
  // The own look and reach of the cell being read, of its row's cells and of the table's.
  velmora_model::slides::SlideTableCell cell_own_;
  std::vector<velmora_model::slides::SlideTableCell> row_cells_;
  std::vector<std::vector<velmora_model::slides::SlideTableCell>> table_cells_;
  std::optional<design::OdpDesign::TableDesign> table_design_;  // the design the table being read uses
  bool cell_text_seen_ = false;
  std::optional<std::string> image_url_;
  // The element's lists: the list style of each open text:list, the element's presentation style,
  // whether the next paragraph starts a labelled item, and the listing of each line so far.
  bool notes_field_ = false;
  std::vector<std::string> lists_;
  std::string pstyle_;
  bool item_labelled_ = false;
  std::vector<velmora_model::slides::SlideParagraph> paragraphs_;
  // The highlight of each open span (empty: none), and the highlighted bytes of the element's text.
  std::vector<std::string> span_highlights_;
  std::string para_highlight_;
  std::vector<std::string> span_underlines_;  // "single", "double" or empty, as span_highlights_
  std::string para_underline_;
  std::string frame_underline_;  // the box's styles' line under its words, as para_underline_
  std::vector<velmora_model::slides::ByteMark> marks_;
  std::vector<std::string> links_;  // the open text:a elements' addresses
  std::optional<std::string> clip_;  // the frame's style's clip
  std::optional<std::pair<double, double>> picture_cm_;  // the frame's picture's size
  std::vector<std::string> groups_;  // the open draw:g elements' names, outermost first
  std::size_t group_count_ = 0;
  // The element's look before its paragraphs' and spans' styles, the looks of the open paragraph
  // and spans, and how much of the element's text each look has shown.
  ElementStyle base_style_ = ElementStyle::default_style();
  std::vector<ElementStyle> looks_;
  velmora_model::slides::TextLooks text_looks_;
  // The look a table cell gives its words, and the looks of the table's words.
  ElementStyle cell_look_;
  velmora_model::slides::TextLooks cell_looks_;
};

// The deck offered when the file holds no slide: one title slide named after the document.
Slide generated_slide(const std::string& title) {
  const SlideTheme theme = SlideTheme::deep_sea();
  Slide s;
  s.id = "slide-1";
  s.title = title;
  s.layout = "title";
  s.transition = SlideTransition::fade;
  auto box = [](const char* id, double x, double y, double w, double h, std::int32_t z, std::string text,
                const std::string& color, double size, bool bold) {
    SlideElement e;
    e.id = id;
    e.kind = SlideElementKind::textBox;
    e.x_pt = x;
    e.y_pt = y;
    e.width_pt = w;
    e.height_pt = h;
    e.z_index = z;
    e.text = std::move(text);
    e.style = ElementStyle::default_style();
    e.style.text_color = color;
    e.style.font_size_pt = size;
    e.style.bold = bold;
    e.style.align = TextAlign::center;
    return e;
  };
  s.elements.push_back(box("el-title", 72, 170, 816, 96, 1, title, theme.text_primary, 44, true));
  s.elements.push_back(box("el-subtitle", 120, 280, 720, 64, 2, "", theme.text_muted, 22, false));
  return s;
}

}  // namespace

OdpContent parse_odp_content(std::string_view xml, const SafeZipArchive* archive, double scale_x, double scale_y) {
  return ContentPass(archive, scale_x, scale_y, nullptr).run(xml);
}

std::optional<OdpPageSize> parse_odp_page_size(std::string_view xml) {
  std::unordered_map<std::string, OdpPageSize> layouts;
  std::optional<OdpPageSize> first_usable;
  std::optional<std::string> layout_name, master_layout;
  bool master_seen = false;
  XmlReader reader(xml);
  for (;;) {
    Event ev = reader.next();
    if (ev.kind == EventKind::Eof || ev.kind == EventKind::Error) break;
    if (ev.kind == EventKind::End && ev.tag.local_name() == "page-layout") layout_name.reset();
    if (ev.kind != EventKind::Start && ev.kind != EventKind::Empty) continue;
    const std::string_view name = ev.tag.local_name();
    if (name == "page-layout" && ev.kind == EventKind::Start) {
      layout_name = get_attr(ev.tag, "name");
    } else if (name == "page-layout-properties") {
      auto points = [&](std::string_view attr) {
        auto v = get_attr(ev.tag, attr);
        return v ? parse_odf_length_pt(*v).value_or(0.0) : 0.0;
      };
      const OdpPageSize size{points("page-width"), points("page-height")};
      if (!(size.width_pt > 0) || !(size.height_pt > 0)) continue;
      if (!first_usable) first_usable = size;
      if (layout_name) layouts.try_emplace(*layout_name, size);
    } else if (name == "master-page" && !master_seen) {
      master_seen = true;
      master_layout = get_attr(ev.tag, "page-layout-name");
    }
  }
  if (master_layout) {
    if (auto it = layouts.find(*master_layout); it != layouts.end()) return it->second;
  }
  return first_usable;
}

OdfResult<Presentation> read_odp_archive(const SafeZipArchive& archive, std::vector<std::string>* warnings) {
  Presentation deck;
  deck.metadata = common::parse_odf_meta(archive);
  VZ_TRY_ASSIGN(auto content, archive.get_utf8("content.xml"));
  if (!content) return OdfError(velmora_zipxml::ZipXmlError::missing_entry("content.xml"));

  std::optional<OdpPageSize> page;
  if (auto styles = archive.get_utf8("styles.xml"); styles.ok() && styles.value()) page = parse_odp_page_size(**styles);
  deck.aspect = SlideAspect::widescreen16x9;
  deck.width_pt = 960;
  deck.height_pt = 540;
  // The deck keeps its page size, so a save draws every slide as the file did.
  const double sx = 1, sy = 1;
  if (page) {
    deck.aspect = velmora_model::slides::aspect_of(page->width_pt, page->height_pt);
    deck.width_pt = page->width_pt;
    deck.height_pt = page->height_pt;
  }
  // Styles with their parents and the master pages, from both parts.
  design::OdpDesign design;
  auto styles_xml = archive.get_utf8("styles.xml");
  if (styles_xml.ok() && styles_xml.value()) design.read(*styles_xml.value());
  design.read(*content);
  deck.theme = SlideTheme::deep_sea();
  std::optional<std::string> master_fill;
  const auto* first_master = design.master(design.first_master());
  if (first_master) master_fill = design.page_background(first_master->page_style, &archive, sx);
  if (master_fill) {
    // A deck with a background of its own opens on it, with text that reads on it.
    deck.theme.name = first_master->display_name.empty() ? design.first_master() : first_master->display_name;
    deck.theme.background = *master_fill;
    std::string master_fill_colour;
    // A gradient is as light as its first colour.
    if (master_fill->starts_with("linear-gradient(")) {
      const std::size_t hash = master_fill->find('#');
      if (hash != std::string::npos) master_fill_colour = master_fill->substr(hash, 7);
    }
    const std::string& shade = master_fill_colour.empty() ? *master_fill : master_fill_colour;
    const auto rgb = [&](std::size_t k) {
      int v = 0;
      std::from_chars(shade.data() + k, shade.data() + k + 2, v, 16);
      return v;
    };
    const bool light = shade.size() == 7 && shade.front() == '#' &&
                       shade.find_first_not_of("#0123456789abcdefABCDEF") == std::string::npos &&
                       0.299 * rgb(1) + 0.587 * rgb(3) + 0.114 * rgb(5) > 140;
    if (light) {
      deck.theme.surface = "#F3F4F6";
      deck.theme.text_primary = "#111827";
      deck.theme.text_muted = "#4B5563";
    }
  } else {
    // A master page without a fill shows the page white, its text black.
    if (first_master) deck.theme.name = first_master->display_name.empty() ? design.first_master() : first_master->display_name;
    deck.theme.background = std::string(kUnfilledPage);
    deck.theme.surface = "#F3F4F6";
    deck.theme.text_primary = "#000000";
    deck.theme.text_muted = "#4B5563";
  }
  design.set_archive(&archive, sx);
  MasterElements masters;
  if (styles_xml.ok() && styles_xml.value()) {
    ContentPass master_pass(&archive, sx, sy, &design);
    master_pass.plain_text_colour_ = true;
    masters = master_pass.masters(*styles_xml.value());
  }
  ContentPass pass(&archive, sx, sy, &design);
  pass.plain_text_colour_ = true;
  pass.set_masters(&masters);
  OdpContent body = pass.run(*content);
  if (body.slides.empty()) {
    deck.aspect = SlideAspect::widescreen16x9;
    deck.width_pt = 960;
    deck.height_pt = 540;
    deck.slides.push_back(generated_slide(deck.metadata.title));
    return deck;
  }
  if (const std::uint64_t plain = pass.unresolved_looks_ + design.unresolved_looks(); warnings && plain > 0)
    warnings->push_back(velmora_model::slides::unresolved_look_warning(plain));
  deck.show_slide_numbers = body.show_slide_numbers;
  deck.footer_text = std::move(body.footer_text);
  deck.slides = std::move(body.slides);
  // Faces named by their declarations, read with the rest of the styles.
  for (auto& slide : deck.slides) {
    for (auto& e : slide.elements) {
      if (e.style.font_family) e.style.font_family = design.font_family(*e.style.font_family);
    }
  }
  for (auto& part : archive.collect_passthrough(
           std::set<std::string>{"mimetype", "META-INF/manifest.xml", "content.xml", "styles.xml", "meta.xml"})) {
    if (!part.path.starts_with("Pictures/")) deck.passthrough.push_back(std::move(part));
  }
  return deck;
}

OdfResult<Presentation> read_odp(std::string_view bytes, std::vector<std::string>* warnings) {
  VZ_TRY_ASSIGN(auto archive, SafeZipArchive::from_bytes_with_limits(bytes, velmora_zipxml::ZipLimits{}));
  return read_odp_archive(archive, warnings);
}

}  // namespace velmora_odf::odp
