// The slide pass: one forward walk over a slide part's events that keeps only flags and
// accumulators. Text boxes and shapes come from p:sp, pictures from p:pic, tables and charts
// from p:graphicFrame; whatever is not recognised is passed over while its children are still
// read, so the shapes of a group become ordinary elements at their own coordinates.
#include <cmath>
#include <map>
#include <utility>

#include "pptx/pptx_shared.h"
#include "velmora/json/base64.h"
#include "velmora/ooxml/pptx_reader.h"
#include "velmora/zipxml/xml_reader.h"
#include "velmora/zipxml/xml_utils.h"

namespace velmora_ooxml::pptx {
namespace {

namespace xml = velmora_zipxml::xml;
using velmora_model::slides::ElementStyle;
using velmora_model::slides::SlideElement;
using velmora_model::slides::SlideElementKind;
using velmora_model::slides::SlideTransition;
using velmora_model::writer::TextAlign;
using velmora_zipxml::xml_utils::decode_general_ref;
using velmora_zipxml::xml_utils::decode_text;
using velmora_zipxml::xml_utils::get_attr;
using velmora_zipxml::xml_utils::normalize_hex_bare;
using namespace detail;

// What one element costs beside its texts.
constexpr std::uint64_t kElementCost = sizeof(SlideElement);
constexpr std::uint64_t kCellCost = sizeof(std::string);

bool is_external(const rels::Relationship& r) { return r.target_mode == std::optional<std::string>("External"); }

double normalize_degrees(double deg) {
  double r = std::fmod(deg, 360.0);
  if (r < 0) r += 360.0;
  return r;
}

class SlidePass {
 public:
  SlidePass(std::size_t position, const rels::RelationshipMap& rels, const velmora_zipxml::SafeZipArchive* archive,
            SlideReadContext* context)
      : slide_number_(position + 1), rels_(rels), archive_(archive), context_(context) {}

  Slide run(std::string_view text, std::string notes) {
    xml::XmlReader reader(text);
    for (xml::Event e = reader.next(); e.kind != xml::EventKind::Eof && e.kind != xml::EventKind::Error;
         e = reader.next()) {
      if (spent()) break;
      if (skip_depth_ > 0) {
        if (e.kind == xml::EventKind::Start) ++skip_depth_;
        if (e.kind == xml::EventKind::End) --skip_depth_;
        continue;
      }
      switch (e.kind) {
        case xml::EventKind::Start:
          start(e.tag);
          break;
        case xml::EventKind::Empty:
          empty(e.tag);
          break;
        case xml::EventKind::End:
          end(e.tag.local_name());
          break;
        case xml::EventKind::Text:
          if (in_t_) (in_tc_ ? cell_buffer_ : text_buffer_) += decode_text(e.text);
          break;
        case xml::EventKind::GeneralRef:
          if (in_t_) (in_tc_ ? cell_buffer_ : text_buffer_) += decode_general_ref(e.text);
          break;
        default:
          break;
      }
    }
    return assemble(std::move(notes));
  }

 private:
  bool spent() const { return context_ && context_->budget_spent; }
  bool take(std::uint64_t n) {
    if (!context_) return true;
    ReadBudget b{context_->budget_used};
    const bool ok = b.take(n);
    context_->budget_used = b.used;
    if (!ok) context_->budget_spent = true;
    return ok;
  }

  void start(const xml::Tag& tag) {
    const std::string_view name = tag.local_name();
    if (alternate_content(name, true)) return;
    if (name == "sp") {
      style_ = ElementStyle::default_style();
      in_sp_ = true;
      rotation_deg_ = 0;
      shape_.reset();
      text_buffer_.clear();
      set_geometry(60, 60, 360, 90);
    } else if (name == "pic") {
      image_url_.reset();
      image_path_.clear();
      style_ = ElementStyle::default_style();
      in_pic_ = true;
      rotation_deg_ = 0;
      set_geometry(80, 80, 320, 200);
    } else if (name == "graphicFrame") {
      rows_.clear();
      chart_.reset();
      style_ = ElementStyle::default_style();
      in_tbl_ = false;
      in_graphic_frame_ = true;
      rotation_deg_ = 0;
      set_geometry(80, 140, 520, 200);
    } else if (name == "spPr") {
      in_sp_pr_ = true;
    } else if (name == "xfrm") {
      if (in_sp_pr_ || in_graphic_frame_) {
        in_xfrm_ = true;
        if (auto rot = get_attr(tag, "rot")) {
          if (auto v = parse_float(*rot)) rotation_deg_ = normalize_degrees(*v / 60000.0);
        }
      }
    } else if (name == "solidFill") {
      in_solid_fill_ = true;
    } else if (name == "ln") {
      in_ln_ = true;
      if (auto w = get_attr(tag, "w")) {
        if (auto v = parse_int(*w)) style_.stroke_width_pt = static_cast<double>(*v) / kEmuPerPoint;
      }
    } else if (name == "t") {
      if (in_tc_ || in_sp_) in_t_ = true;
    } else if (name == "tbl") {
      if (in_graphic_frame_) {
        rows_.clear();
        in_tbl_ = true;
      }
    } else if (name == "tr") {
      if (in_tbl_) row_.clear();
    } else if (name == "tc") {
      if (in_tbl_) {
        cell_buffer_.clear();
        in_tc_ = true;
      }
    } else if (name == "bg") {
      stops_.clear();
      in_grad_fill_ = false;
      in_bg_ = true;
      angle_deg_ = 135;
    } else if (name == "gradFill") {
      if (in_bg_) {
        stops_.clear();
        in_grad_fill_ = true;
        angle_deg_ = 135;
      }
    } else if (name == "gs") {
      if (in_grad_fill_) {
        stop_pos_.reset();
        if (auto pos = get_attr(tag, "pos")) {
          if (auto v = parse_float(*pos)) stop_pos_ = std::clamp(*v / 1000.0, 0.0, 100.0);
        }
      }
    } else if (name == "cSld") {
      if (auto n = get_attr(tag, "name")) slide_name_ = std::move(*n);
    } else if (name == "sld") {
      if (get_attr(tag, "show") == std::optional<std::string>("0")) hidden_ = true;
    } else if (name == "transition") {
      in_transition_ = true;
    } else {
      shared(tag, name);
    }
  }

  // Tags that act alike as start and as empty tags.
  void shared(const xml::Tag& tag, std::string_view name) {
    if (name == "prstGeom") {
      if (in_sp_) {
        const auto prst = get_attr(tag, "prst");
        shape_ = prst ? ooxml_prst_to_shape(*prst) : std::nullopt;
      }
    } else if (name == "srgbClr") {
      colour(tag);
    } else if (name == "pPr") {
      if (in_sp_) apply_ppr(tag);
    } else if (name == "rPr") {
      if (in_sp_) apply_rpr(tag);
    } else if (name == "blip") {
      if (in_bg_ || in_pic_) picture(tag);
    } else if (name == "lin") {
      if (in_grad_fill_) {
        if (auto ang = get_attr(tag, "ang")) {
          if (auto v = parse_float(*ang)) angle_deg_ = normalize_degrees(90.0 + *v / 60000.0);
        }
      }
    } else if (name == "fade" || name == "push" || name == "zoom") {
      if (in_transition_) {
        transition_ = name == "fade" ? SlideTransition::fade
                      : name == "push" ? SlideTransition::slideLeft
                                       : SlideTransition::zoom;
      }
    }
  }

  void empty(const xml::Tag& tag) {
    const std::string_view name = tag.local_name();
    if (name == "off") {
      if (in_sp_pr_ || in_xfrm_) {
        if (auto x = get_attr(tag, "x")) {
          if (auto v = parse_int(*x)) x_pt_ = static_cast<double>(*v) / kEmuPerPoint;
        }
        if (auto y = get_attr(tag, "y")) {
          if (auto v = parse_int(*y)) y_pt_ = static_cast<double>(*v) / kEmuPerPoint;
        }
      }
    } else if (name == "ext") {
      if (in_sp_pr_ || in_xfrm_) {
        if (auto cx = get_attr(tag, "cx")) {
          if (auto v = parse_int(*cx)) width_pt_ = static_cast<double>(*v) / kEmuPerPoint;
        }
        if (auto cy = get_attr(tag, "cy")) {
          if (auto v = parse_int(*cy)) height_pt_ = static_cast<double>(*v) / kEmuPerPoint;
        }
      }
    } else if (name == "alpha") {
      if (in_sp_pr_ && in_solid_fill_) {
        if (auto val = get_attr(tag, "val")) {
          if (auto v = parse_float(*val)) style_.opacity = std::clamp(*v / 100000.0, 0.05, 1.0);
        }
      }
    } else if (name == "chart") {
      if (in_graphic_frame_) chart(tag);
    } else {
      shared(tag, name);
    }
  }

  void end(std::string_view name) {
    if (alternate_content(name, false)) return;
    if (name == "t") {
      in_t_ = false;
    } else if (name == "p") {
      if (in_sp_ && !text_buffer_.empty() && text_buffer_.back() != '\n') text_buffer_.push_back('\n');
    } else if (name == "tc") {
      if (in_tc_) {
        if (take(kCellCost + cell_buffer_.size())) row_.push_back(std::move(cell_buffer_));
        cell_buffer_.clear();
        in_tc_ = false;
      }
    } else if (name == "tr") {
      if (in_tbl_) rows_.push_back(std::move(row_));
      row_.clear();
    } else if (name == "tbl") {
      in_tbl_ = false;
    } else if (name == "spPr") {
      in_sp_pr_ = false;
    } else if (name == "xfrm") {
      in_xfrm_ = false;
    } else if (name == "solidFill") {
      in_solid_fill_ = false;
    } else if (name == "ln") {
      in_ln_ = false;
    } else if (name == "bg") {
      in_bg_ = false;
      in_grad_fill_ = false;
    } else if (name == "transition") {
      in_transition_ = false;
    } else if (name == "gradFill") {
      if (in_grad_fill_) gradient_done();
    } else if (name == "sp") {
      if (in_sp_) shape_done();
      in_sp_ = false;
    } else if (name == "pic") {
      if (in_pic_ && image_url_) picture_done();
      in_pic_ = false;
    } else if (name == "graphicFrame") {
      if (in_graphic_frame_) frame_done();
      in_graphic_frame_ = false;
    }
  }

  // Only the first mc:Choice of an mc:AlternateContent is read; the other choices and the
  // fallback repeat its content for older readers and would double every shape.
  bool alternate_content(std::string_view name, bool is_start) {
    if (name == "AlternateContent") {
      if (is_start) {
        alternates_.push_back(false);
      } else if (!alternates_.empty()) {
        alternates_.pop_back();
      }
      return true;
    }
    if (!is_start || (name != "Choice" && name != "Fallback")) return false;
    if (name == "Choice" && !alternates_.empty() && !alternates_.back()) {
      alternates_.back() = true;
    } else {
      skip_depth_ = 1;
    }
    return true;
  }

  void set_geometry(double x, double y, double w, double h) {
    x_pt_ = x;
    y_pt_ = y;
    width_pt_ = w;
    height_pt_ = h;
  }

  void colour(const xml::Tag& tag) {
    const auto val = get_attr(tag, "val");
    if (!val) return;
    const auto hex = normalize_hex_bare(*val);
    if (!hex) return;
    std::string c = "#" + *hex;
    if (in_grad_fill_) {
      stops_.emplace_back(stop_pos_.value_or(0.0), std::move(c));
    } else if (in_bg_) {
      background_ = std::move(c);
      background_picture_.clear();
    } else if (in_ln_) {
      style_.stroke = std::move(c);
    } else if (in_sp_pr_ && in_solid_fill_) {
      style_.fill = std::move(c);
    } else if (in_solid_fill_ && in_sp_) {
      style_.text_color = std::move(c);
    }
  }

  void apply_ppr(const xml::Tag& tag) {
    const auto algn = get_attr(tag, "algn");
    if (!algn) return;
    style_.align = *algn == "ctr" ? TextAlign::center
                   : *algn == "r" ? TextAlign::right
                   : *algn == "just" ? TextAlign::justify
                                     : TextAlign::left;
  }

  void apply_rpr(const xml::Tag& tag) {
    if (auto sz = get_attr(tag, "sz")) {
      if (auto v = parse_float(*sz)) style_.font_size_pt = *v / 100.0;
    }
    if (get_attr(tag, "b") == std::optional<std::string>("1")) style_.bold = true;
    if (get_attr(tag, "i") == std::optional<std::string>("1")) style_.italic = true;
  }

  // The part a relationship of this slide names inside the package; nothing for external or
  // unknown targets, which are never fetched.
  std::optional<std::string> target_part(const std::optional<std::string>& id) const {
    if (!id) return std::nullopt;
    const auto it = rels_.find(*id);
    if (it == rels_.end() || is_external(it->second)) return std::nullopt;
    return rels::resolve_rel_path("ppt/slides", it->second.target);
  }

  void picture(const xml::Tag& tag) {
    const auto path = target_part(get_attr(tag, "embed"));
    if (!path || !archive_) return;
    if (!context_) {
      const auto bytes = archive_->get_bytes(*path);
      if (!bytes) return;
      std::string url = data_url(*path, *bytes);
      if (in_bg_) {
        background_ = "url(" + url + ")";
      } else {
        image_url_ = std::move(url);
      }
      return;
    }
    auto it = context_->data_urls.find(*path);
    if (it == context_->data_urls.end()) {
      const auto bytes = archive_->get_bytes(*path);
      if (!bytes) return;
      it = context_->data_urls.emplace(*path, data_url(*path, *bytes)).first;
      context_->consumed.push_back(*path);
    }
    if (!take(it->second.size())) return;
    // The data URL is put in place once the whole deck is read.
    if (in_bg_) {
      background_ = std::string();
      background_picture_ = *path;
    } else {
      image_url_ = std::string();
      image_path_ = *path;
    }
  }

  static std::string data_url(std::string_view path, std::string_view bytes) {
    std::string url = "data:" + rels::mime_from_ext(path) + ";base64,";
    url.reserve(url.size() + (bytes.size() + 2) / 3 * 4);
    velmora_json::base64_encode_append(bytes, url);
    return url;
  }

  void chart(const xml::Tag& tag) {
    auto id = get_attr(tag, "id");
    if (!id) id = get_attr(tag, "r:id");
    const auto path = target_part(id);
    if (!path || !archive_) return;
    auto text = archive_->get_utf8(*path);
    if (!text.ok() || !text.value()) return;
    auto parsed = parse_chart_xml(*text.value());
    if (context_) {
      context_->consumed.push_back(*path);
      const std::size_t slash = path->rfind('/');
      context_->consumed.push_back(path->substr(0, slash + 1) + "_rels/" + path->substr(slash + 1) + ".rels");
    }
    if (!parsed) return;
    std::uint64_t cost = parsed->title.size() + parsed->values.size() * sizeof(double);
    for (const auto& l : parsed->labels) cost += kCellCost + l.size();
    if (take(cost)) chart_ = std::move(parsed);
  }

  void gradient_done() {
    in_grad_fill_ = false;
    if (stops_.size() < 2) return;
    std::string out = "linear-gradient(" + std::to_string(std::lround(angle_deg_)) + "deg, ";
    for (std::size_t k = 0; k < stops_.size(); ++k) {
      if (k > 0) out += ", ";
      out += stops_[k].second + " " + std::to_string(std::lround(stops_[k].first)) + "%";
    }
    out += ")";
    background_ = std::move(out);
    background_picture_.clear();
  }

  SlideElement element(SlideElementKind kind, std::string_view prefix, double min_w, double min_h) {
    ++element_count_;
    SlideElement el;
    el.id = "s" + std::to_string(slide_number_) + "-" + std::string(prefix) + "-" + std::to_string(element_count_);
    el.kind = kind;
    el.x_pt = x_pt_;
    el.y_pt = y_pt_;
    el.width_pt = std::isnan(width_pt_) || width_pt_ < min_w ? min_w : width_pt_;
    el.height_pt = std::isnan(height_pt_) || height_pt_ < min_h ? min_h : height_pt_;
    el.rotation_deg = rotation_deg_;
    el.z_index = static_cast<std::int32_t>(std::min<std::size_t>(element_count_, INT32_MAX));
    el.style = style_;
    return el;
  }

  void shape_done() {
    std::string text = std::move(text_buffer_);
    text_buffer_.clear();
    while (!text.empty() && text.back() == '\n') text.pop_back();
    if (!take(kElementCost + text.size())) return;
    const bool plain_text = !text.empty() && !style_.fill && !style_.stroke;
    const bool is_shape = shape_.has_value() && !plain_text;
    SlideElement el = element(is_shape ? SlideElementKind::shape : SlideElementKind::textBox, "el", 24, 20);
    if (is_shape) el.shape = shape_;
    if (!text.empty()) el.text = std::move(text);
    elements_.push_back(std::move(el));
  }

  void picture_done() {
    if (!take(kElementCost)) return;
    SlideElement el = element(SlideElementKind::image, "img", 24, 24);
    el.image_data_url = std::move(image_url_);
    image_url_.reset();
    if (context_ && !image_path_.empty()) {
      context_->uses.push_back({context_->slide_index, elements_.size(), std::move(image_path_)});
      image_path_.clear();
    }
    elements_.push_back(std::move(el));
  }

  void frame_done() {
    if (chart_) {
      if (!take(kElementCost)) return;
      SlideElement el = element(SlideElementKind::chart, "cht", 120, 80);
      el.chart = std::move(chart_);
      chart_.reset();
      elements_.push_back(std::move(el));
    } else if (!rows_.empty()) {
      if (!take(kElementCost)) return;
      SlideElement el = element(SlideElementKind::table, "tbl", 60, 40);
      el.table = std::move(rows_);
      rows_.clear();
      elements_.push_back(std::move(el));
    }
  }

  Slide assemble(std::string notes) {
    Slide slide;
    slide.id = "slide-" + std::to_string(slide_number_);
    // The slide's own name, when it has one, is its title; else the first line of its first text.
    if (slide_name_.find_first_not_of(" \t\r\n") != std::string::npos) {
      slide.title = std::move(slide_name_);
    } else {
      for (const SlideElement& el : elements_) {
        if (!el.text) continue;
        std::string_view first = *el.text;
        first = first.substr(0, first.find('\n'));
        if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
        if (!first.empty()) slide.title = std::string(first);
        break;
      }
    }
    if (slide.title.empty()) slide.title = "Slide " + std::to_string(slide_number_);
    slide.layout = "blank";
    slide.elements = std::move(elements_);
    slide.notes = std::move(notes);
    slide.background = std::move(background_);
    if (context_ && !background_picture_.empty()) {
      context_->uses.push_back({context_->slide_index, std::nullopt, std::move(background_picture_)});
    }
    slide.transition = transition_;
    slide.hidden = hidden_;
    return slide;
  }

  const std::size_t slide_number_;
  const rels::RelationshipMap& rels_;
  const velmora_zipxml::SafeZipArchive* archive_;
  SlideReadContext* context_;

  bool in_sp_ = false, in_sp_pr_ = false, in_xfrm_ = false, in_solid_fill_ = false, in_ln_ = false;
  bool in_pic_ = false, in_bg_ = false, in_grad_fill_ = false, in_graphic_frame_ = false, in_tbl_ = false;
  bool in_tc_ = false, in_t_ = false, in_transition_ = false;
  ElementStyle style_ = ElementStyle::default_style();
  double x_pt_ = 60, y_pt_ = 60, width_pt_ = 360, height_pt_ = 90;
  double rotation_deg_ = 0;
  std::optional<ShapeKind> shape_;
  std::string text_buffer_;
  std::optional<std::string> image_url_;
  // With a context: the picture parts of the element and of the background being read.
  std::string image_path_;
  std::string background_picture_;
  std::optional<SlideChartData> chart_;
  std::vector<std::vector<std::string>> rows_;
  std::vector<std::string> row_;
  std::string cell_buffer_;
  std::optional<std::string> background_;
  std::vector<std::pair<double, std::string>> stops_;
  std::optional<double> stop_pos_;
  double angle_deg_ = 135;
  SlideTransition transition_ = SlideTransition::none;
  bool hidden_ = false;
  std::string slide_name_;
  std::size_t element_count_ = 0;
  std::vector<SlideElement> elements_;
  // One entry per open mc:AlternateContent: whether its first choice was met.
  std::vector<bool> alternates_;
  std::size_t skip_depth_ = 0;
};

}  // namespace

std::optional<ShapeKind> ooxml_prst_to_shape(std::string_view prst) {
  if (prst == "rect") return ShapeKind::rect;
  if (prst == "roundRect") return ShapeKind::roundedRect;
  if (prst == "ellipse") return ShapeKind::ellipse;
  if (prst == "triangle") return ShapeKind::triangle;
  if (prst == "diamond") return ShapeKind::diamond;
  if (prst == "rightArrow") return ShapeKind::arrowRight;
  if (prst == "line") return ShapeKind::line;
  if (prst == "star5") return ShapeKind::star;
  if (prst == "wedgeRoundRectCallout") return ShapeKind::callout;
  return std::nullopt;
}

void place_pictures(SlideReadContext& context, std::vector<Slide>& slides) {
  std::map<std::string_view, std::size_t> left;
  for (const auto& use : context.uses) ++left[use.path];
  for (auto& use : context.uses) {
    auto it = context.data_urls.find(use.path);
    if (it == context.data_urls.end() || use.slide >= slides.size()) continue;
    Slide& slide = slides[use.slide];
    const bool last = --left[use.path] == 0;
    if (use.element) {
      if (*use.element >= slide.elements.size()) continue;
      auto& url = slide.elements[*use.element].image_data_url;
      if (last) {
        url = std::move(it->second);
      } else {
        url = it->second;
      }
    } else {
      std::string bg;
      bg.reserve(it->second.size() + 5);
      bg += "url(";
      bg += it->second;
      bg += ")";
      slide.background = std::move(bg);
    }
  }
  context.uses.clear();
}

Slide parse_slide_xml(std::string_view xml, std::size_t position, std::string notes, const rels::RelationshipMap& rels,
                      const velmora_zipxml::SafeZipArchive* archive, SlideReadContext* context) {
  return SlidePass(position, rels, archive, context).run(xml, std::move(notes));
}

}  // namespace velmora_ooxml::pptx
