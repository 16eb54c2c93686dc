// The slide pass: one forward walk over a slide part's events that keeps only flags and
// accumulators. Text boxes and shapes come from p:sp, pictures from p:pic, tables and charts
// from p:graphicFrame; whatever is not recognised is passed over while its children are still
// read, so the shapes of a group become ordinary elements at their own coordinates.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <utility>

#include "pptx/pptx_design.h"
#include "pptx/pptx_shared.h"
#include "velmora/json/base64.h"
#include "velmora/model/slides/pattern_paint.h"
#include "velmora/model/slides/shape_presets.h"
#include "velmora/model/slides/stroke_dash.h"
#include "velmora/model/slides/paragraph_labels.h"
#include "velmora/model/slides/table_cells.h"
#include "velmora/model/slides/text_looks.h"
#include "velmora/model/slides/text_marks.h"
#include "velmora/ooxml/pptx_reader.h"
#include "velmora/zipxml/xml_reader.h"
#include "velmora/zipxml/xml_utils.h"

namespace velmora_ooxml::pptx {
namespace {

namespace xml = velmora_zipxml::xml;
using velmora_model::slides::ElementStyle;
using velmora_model::slides::TextFit;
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
// A cell holds its text, where its text sits and its own look.
constexpr std::uint64_t kCellCost = 2 * sizeof(std::string) + sizeof(velmora_model::slides::SlideTableCell);

bool is_external(const rels::Relationship& r) { return r.target_mode == std::optional<std::string>("External"); }

// A run's underline: double ones as "double", every other line as "single".
std::optional<std::string> underline_kind(std::string_view u) {
  if (u == "none" || u.empty()) return std::nullopt;
  return u == "dbl" || u == "wavyDbl" ? "double" : "single";
}

double normalize_degrees(double deg) {
  double r = std::fmod(deg, 360.0);
  if (r < 0) r += 360.0;
  return r;
}

// A custom geometry's paths as one outline across the box, each path's points over its own width
// and height; arcs and quadratic curves become cubic ones. Points named by guides (formulas) are
// not followed: such a geometry gives no outline.
class CustomPath {
 public:
  // Takes the custom geometry's tags (all within it); false for any other.
  bool start(const xml::Tag& tag, std::string_view name) {
    if (name == "custGeom") {
      *this = CustomPath();
      active_ = true;
      return true;
    }
    if (!active_) return false;
    if (name == "path") {
      const auto w = get_attr(tag, "w"), h = get_attr(tag, "h");
      w_ = w ? parse_float(*w).value_or(0) : 0;
      h_ = h ? parse_float(*h).value_or(0) : 0;
      // A path of its own width and height only: one in the shape's units would need its size.
      if (!(w_ > 0) || !(h_ > 0)) ok_ = false;
      // A path only stroked (a face's mouth) is left out of the filled outline.
      skip_ = get_attr(tag, "fill") == std::optional<std::string>("none");
    } else if (name == "moveTo" || name == "lnTo" || name == "cubicBezTo" || name == "quadBezTo") {
      op_ = name;
      points_.clear();
    } else if (name == "pt") {
      const auto x = get_attr(tag, "x"), y = get_attr(tag, "y");
      const auto nx = x ? parse_float(*x) : std::nullopt, ny = y ? parse_float(*y) : std::nullopt;
      if (!nx || !ny) ok_ = false;
      else points_.emplace_back(*nx, *ny);
    } else if (name == "arcTo") {
      arc(tag);
    } else if (name == "close") {
      add('Z', {});
    }
    return true;
  }

  bool end(std::string_view name) {
    if (!active_) return false;
    if (name == "custGeom") {
      active_ = false;
    } else if (name == op_) {
      step();
      op_.clear();
    }
    return true;
  }

  // The outline as a geometry's path; empty where there is none to draw.
  std::string path() const {
    if (!ok_ || steps_.empty() || steps_.front().op != 'M') return {};
    return velmora_model::slides::path_text(steps_);
  }

 private:
  using Point = std::pair<double, double>;

  void add(char op, std::vector<Point> points) {
    if (!ok_ || skip_ || !(w_ > 0) || !(h_ > 0)) return;
    if (steps_.size() >= 20000) {
      ok_ = false;
      return;
    }
    if (steps_.empty() && op != 'M') {
      // A path that draws from its corner before it moves.
      steps_.push_back({'M', {{at_.first / w_, at_.second / h_}}});
    }
    for (auto& [x, y] : points) x /= w_, y /= h_;
    steps_.push_back({op, std::move(points)});
  }

  void step() {
    const std::size_t want = op_ == "cubicBezTo" ? 3 : op_ == "quadBezTo" ? 2 : 1;
    if (points_.size() != want) {
      ok_ = false;
      return;
    }
    if (op_ == "quadBezTo") {
      const auto [qx, qy] = points_[0];
      const auto [px, py] = points_[1];
      add('C', {{at_.first + 2.0 / 3 * (qx - at_.first), at_.second + 2.0 / 3 * (qy - at_.second)},
                {px + 2.0 / 3 * (qx - px), py + 2.0 / 3 * (qy - py)},
                {px, py}});
    } else {
      add(op_ == "moveTo" ? 'M' : op_ == "lnTo" ? 'L' : 'C', points_);
    }
    at_ = points_.back();
  }

  // An arc of the ellipse with radii wR and hR from the current point, from its start angle
  // through its swing (60000ths of a degree, measured as seen on the stretched ellipse).
  void arc(const xml::Tag& tag) {
    double v[4];
    const char* names[] = {"wR", "hR", "stAng", "swAng"};
    for (int i = 0; i < 4; ++i) {
      const auto a = get_attr(tag, names[i]);
      const auto n = a ? parse_float(*a) : std::nullopt;
      if (!n) {
        ok_ = false;
        return;
      }
      v[i] = *n;
    }
    const double rx = v[0], ry = v[1], deg = std::numbers::pi / 180 / 60000;
    const double a0 = v[2] * deg, sweep = std::clamp(v[3] * deg, -2 * std::numbers::pi, 2 * std::numbers::pi);
    // Angles as seen on the ellipse, to the parameter of its points.
    auto param = [&](double a) { return std::atan2(rx * std::sin(a), ry * std::cos(a)); };
    const double t0 = param(a0);
    double dt = param(a0 + sweep) - t0;
    while (dt - sweep > std::numbers::pi) dt -= 2 * std::numbers::pi;
    while (sweep - dt > std::numbers::pi) dt += 2 * std::numbers::pi;
    const double cx = at_.first - rx * std::cos(t0), cy = at_.second - ry * std::sin(t0);
    const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(dt) / (std::numbers::pi / 2) - 1e-9)));
    const double piece = dt / pieces, k = 4.0 / 3 * std::tan(piece / 4);
    double t = t0;
    for (int i = 0; i < pieces; ++i) {
      const double t1 = t + piece;
      const Point p0{cx + rx * std::cos(t), cy + ry * std::sin(t)}, p1{cx + rx * std::cos(t1), cy + ry * std::sin(t1)};
      add('C', {{p0.first - k * rx * std::sin(t), p0.second + k * ry * std::cos(t)},
                {p1.first + k * rx * std::sin(t1), p1.second - k * ry * std::cos(t1)},
                p1});
      at_ = p1;
      t = t1;
    }
  }

  bool active_ = false, ok_ = true, skip_ = false;
  double w_ = 0, h_ = 0;
  std::string op_;
  std::vector<Point> points_;
  Point at_{0, 0};  // the current point, in the path's own units
  std::vector<velmora_model::slides::PathStep> steps_;
};

class SlidePass {
 public:
  SlidePass(std::size_t position, const rels::RelationshipMap& rels, std::string_view folder,
            const velmora_zipxml::SafeZipArchive* archive, SlideReadContext* context, const Inheritance* inherit,
            PartDesign* design, SlideOutline* outline)
      : slide_number_(position + 1), rels_(rels), folder_(folder), archive_(archive), context_(context),
        inherit_(inherit ? *inherit : Inheritance{}), design_(design), outline_(outline) {}

  Slide run(std::string_view text, std::string notes) {
    xml::XmlReader reader(text);
    for (;;) {
      const std::size_t begin = reader.position();
      const xml::Event e = reader.next();
      if (e.kind == xml::EventKind::Eof || e.kind == xml::EventKind::Error) break;
      if (spent()) break;
      if (outline_) outline_before(e, begin);
      if (skip_depth_ > 0) {
        if (e.kind == xml::EventKind::Start) ++skip_depth_;
        if (e.kind == xml::EventKind::End) --skip_depth_;
      } else {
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
            if (in_t_ && !in_number_field_) (in_tc_ ? cell_buffer_ : text_buffer_) += decode_text(e.text);
            if (in_table_style_id_ && table_style_id_.size() < 256) table_style_id_ += e.text;
            break;
          case xml::EventKind::GeneralRef:
            if (in_t_ && !in_number_field_) (in_tc_ ? cell_buffer_ : text_buffer_) += decode_general_ref(e.text);
            break;
          default:
            break;
        }
      }
      if (outline_) outline_after(e, reader.position());
    }
    return assemble(std::move(notes));
  }

 private:
  bool spent() const { return context_ && context_->budget_spent; }

  // The shape tree's children, each with the elements it gave; their depth is the tree's plus one.
  void outline_before(const xml::Event& e, std::size_t begin) {
    if (e.kind != xml::EventKind::Start && e.kind != xml::EventKind::Empty) return;
    if (depth_ == 0 && e.kind == xml::EventKind::Start && outline_->root_attrs.empty()) {
      outline_->root_attrs = std::string(e.tag.attrs);
    }
    const std::string_view name = e.tag.local_name();
    if (tree_depth_ && depth_ == *tree_depth_ + 1 && name != "nvGrpSpPr" && name != "grpSpPr" && name != "extLst") {
      outline_->pieces.push_back({begin, begin, elements_.size(), 0});
      piece_open_ = true;
    }
    if (e.kind == xml::EventKind::Start) {
      if (!tree_depth_ && !tree_done_ && name == "spTree") tree_depth_ = depth_;
      ++depth_;
    }
  }

  void outline_after(const xml::Event& e, std::size_t end) {
    if (e.kind == xml::EventKind::End && depth_ > 0) --depth_;
    if (e.kind != xml::EventKind::End && e.kind != xml::EventKind::Empty) return;
    if (!tree_depth_) return;
    if (piece_open_ && depth_ == *tree_depth_ + 1) {
      SlideOutline::Piece& p = outline_->pieces.back();
      p.end = end;
      p.count = elements_.size() - p.first;
      piece_open_ = false;
    } else if (e.kind == xml::EventKind::End && depth_ == *tree_depth_) {
      tree_depth_.reset();
      tree_done_ = true;
    }
  }
  bool take(std::uint64_t n) {
    if (!context_) return true;
    ReadBudget b{context_->budget_used};
    const bool ok = b.take(n);
    context_->budget_used = b.used;
    if (!ok) context_->budget_spent = true;
    return ok;
  }

  // Everything a p:sp, p:cxnSp, p:pic or p:graphicFrame starts afresh.
  void begin_element(ElementStyle style, double x, double y, double w, double h) {
    style_ = std::move(style);
    rotation_deg_ = 0;
    flip_h_ = flip_v_ = false;
    text_box_ = false;
    set_geometry(x, y, w, h);
    geometry_known_ = false;
    ph_type_.reset();
    ph_idx_.reset();
    base_ = inherit_.master ? inherit_.base_style(std::nullopt) : TextProps{};
    run_ = TextProps{};
    run_bold_ = run_italic_ = false;
    text_looks_ = {};
    cell_looks_ = {};
    font_ref_colour_.reset();
    ref_fill_.reset();
    ref_line_.reset();
    fill_explicit_ = line_explicit_ = false;
    cust_dash_.reset();
    text_scale_ = 1;
    text_fit_.reset();
    inset_sides_ = {};
    anchor_.reset();
  }

  // The shrink another program applied so the text fits its box. Lines keep our one spacing, so
  // their reduction shrinks the text as well: the text then takes no more height than there.
  void autofit(const xml::Tag& tag) {
    auto fraction = [&](const char* attr, double absent) {
      const auto v = get_attr(tag, attr);
      const auto n = v ? parse_float(*v) : std::nullopt;
      return n ? std::clamp(*n / 100000.0, 0.0, 1.0) : absent;
    };
    text_fit_ = TextFit{fraction("fontScale", 1.0), fraction("lnSpcReduction", 0.0)};
    text_scale_ = std::clamp(text_fit_->font_scale * (1.0 - text_fit_->line_spacing_reduction), 0.01, 1.0);
  }

  void start(const xml::Tag& tag) {
    const std::string_view name = tag.local_name();
    if (alternate_content(name, true)) return;
    if (custom_tag(tag, name)) return;
    if (name == "p" && in_sp_ && !in_tc_) {
      para_bullet_.reset();
      label_ = {};
      para_margin_.reset();
      para_indent_.reset();
      para_level_ = 0;
      para_start_line_ = static_cast<std::size_t>(std::count(text_buffer_.begin(), text_buffer_.end(), '\n'));
    } else if (name == "pPr") {
      in_ppr_ = true;
    }
    if (ColourBuilder::is_colour(name)) {
      colour_.start(tag, inherit_.theme ? &inherit_.theme->colours : nullptr, inherit_.colour_map());
      return;
    }
    if (name == "sp" || name == "cxnSp") {
      begin_element(ElementStyle::default_style(), 60, 60, 360, 90);
      in_sp_ = true;
      connector_ = name == "cxnSp";
      shape_ = connector_ ? std::optional<ShapeKind>(ShapeKind::line) : std::nullopt;
      preset_.clear();
      adjust_.clear();
      custom_path_ = CustomPath();
      text_buffer_.clear();
      paragraphs_.clear();
      label_points_.clear();
      marks_.clear();
    } else if (name == "pic") {
      image_url_.reset();
      image_path_.clear();
      begin_element(ElementStyle::default_style(), 80, 80, 320, 200);
      in_pic_ = true;
      pic_crop_.reset();
    } else if (name == "graphicFrame") {
      rows_.clear();
      chart_.reset();
      cell_colour_.reset();
      cell_fill_.reset();
      cell_line_.reset();
      cell_anchors_.clear();
      row_anchors_.clear();
      table_cells_.clear();
      row_cells_.clear();
      row_fills_.clear();
      row_texts_.clear();
      table_style_id_.clear();
      table_first_row_ = table_banded_ = table_first_col_ = false;
      begin_element(ElementStyle::default_style(), 80, 140, 520, 200);
      in_tbl_ = false;
      in_graphic_frame_ = true;
    } else if (name == "grpSp") {
      groups_.emplace_back();
      groups_.back().id = "g" + std::to_string(++group_count_);
    } else if (name == "grpSpPr") {
      in_grp_sp_pr_ = !groups_.empty();
    } else if (name == "spPr") {
      in_sp_pr_ = true;
    } else if (name == "xfrm") {
      if (in_grp_sp_pr_ && !in_sp_pr_) {
        GroupTransform& g = groups_.back();
        if (auto rot = get_attr(tag, "rot")) {
          if (auto v = parse_float(*rot)) g.turn = normalize_degrees(*v / 60000.0);
        }
        g.flip_h = get_attr(tag, "flipH") == std::optional<std::string>("1") || get_attr(tag, "flipH") == std::optional<std::string>("true");
        g.flip_v = get_attr(tag, "flipV") == std::optional<std::string>("1") || get_attr(tag, "flipV") == std::optional<std::string>("true");
      }
      if (in_sp_pr_ || in_graphic_frame_) {
        in_xfrm_ = true;
        if (auto rot = get_attr(tag, "rot")) {
          if (auto v = parse_float(*rot)) rotation_deg_ = normalize_degrees(*v / 60000.0);
        }
        if (in_sp_pr_) {
          auto on = [&](const char* flip) {
            const auto v = get_attr(tag, flip);
            return v == std::optional<std::string>("1") || v == std::optional<std::string>("true");
          };
          flip_h_ = on("flipH");
          flip_v_ = on("flipV");
        }
      }
    } else if (name == "solidFill") {
      in_solid_fill_ = true;
      if (in_sp_pr_ && !in_ln_) fill_explicit_ = true;
    } else if (name == "ln") {
      in_ln_ = true;
      if (auto w = get_attr(tag, "w")) {
        if (auto v = parse_int(*w)) style_.stroke_width_pt = static_cast<double>(*v) / kEmuPerPoint;
      }
    } else if (name == "custDash") {
      if (in_ln_ && in_sp_pr_) cust_dash_.emplace();
    } else if (name == "cNvSpPr") {
      text_box_tag(tag);
    } else if (name == "prstDash" || name == "ds") {
      dash(tag, name);
    } else if (name == "t") {
      if (in_tc_ || in_sp_) in_t_ = true;
    } else if (name == "r") {
      run_start_ = text_buffer_.size();
      cell_run_start_ = cell_buffer_.size();
      run_highlight_.clear();
      run_look_ = {};
      run_font_.reset();
      run_link_.reset();
      run_underline_.reset();
    } else if (name == "highlight") {
      in_highlight_ = in_rpr_ && in_sp_ && !in_tc_;
    } else if (name == "fld") {
      if (get_attr(tag, "type") == std::optional<std::string>("slidenum") && !design_) in_number_field_ = true;
    } else if (name == "tbl") {
      if (in_graphic_frame_) {
        rows_.clear();
        in_tbl_ = true;
      }
    } else if (name == "tblPr") {
      table_flags(tag);
    } else if (name == "tableStyleId") {
      in_table_style_id_ = in_tbl_;
    } else if (name == "tr") {
      if (in_tbl_) row_.clear();
      row_anchors_.clear();
      row_cells_.clear();
    } else if (name == "tc") {
      if (in_tbl_) {
        cell_buffer_.clear();
        cell_anchor_ = "top";
        in_tc_ = true;
        cell_start(tag);
      }
    } else if (name == "tcPr") {
      in_tc_pr_ = in_tc_;
      cell_anchor(tag);
      cell_margins(tag);
    } else if (in_tc_pr_ && name.size() >= 3 && name.substr(0, 2) == "ln") {
      in_cell_line_ = true;
      cell_line_width_pt_.reset();
      if (auto w = get_attr(tag, "w")) {
        if (auto v = parse_int(*w); v && *v > 0) cell_line_width_pt_ = static_cast<double>(*v) / kEmuPerPoint;
      }
    } else if (name == "bg") {
      tile_.clear();
      last_bg_picture_.reset();
      stops_.clear();
      in_grad_fill_ = false;
      in_bg_ = true;
      angle_deg_ = 135;
    } else if (name == "pattFill" && in_sp_pr_ && !in_ln_ && !in_bg_) {
      fill_explicit_ = true;
      in_patt_fill_ = true;
      patt_ = {get_attr(tag, "prst").value_or("pct5"), "", ""};
    } else if ((name == "fgClr" || name == "bgClr") && in_patt_fill_) {
      patt_fg_slot_ = name == "fgClr";
    } else if (name == "gradFill") {
      if (in_bg_) {
        stops_.clear();
        in_grad_fill_ = true;
        grad_for_shape_ = false;
        angle_deg_ = 135;
      } else if (in_sp_pr_ && !in_ln_) {
        fill_explicit_ = true;
        // A shape's gradient becomes its fill; without a direction it runs left to right.
        stops_.clear();
        in_grad_fill_ = true;
        grad_for_shape_ = true;
        angle_deg_ = 90;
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
    } else if (name == "lstStyle") {
      in_lst_style_ = true;
    } else if (name == "lnSpc" || name == "spcBef" || name == "spcAft") {
      // The first paragraph's spacing stands for the element's, as its first level's does in a style.
      TextProps* to = level_ >= 1 ? level_props() : in_ppr_ && in_sp_ && !in_tc_ ? &run_ : nullptr;
      if (name == "lnSpc") line_spacing_to_ = to;
      else if (to) {
        paragraph_space_to_ = name == "spcBef" ? &to->space_before_pt : &to->space_after_pt;
        paragraph_share_to_ = name == "spcBef" ? &to->space_before_share : &to->space_after_share;
      }
    } else if (name == "titleStyle" || name == "bodyStyle" || name == "otherStyle") {
      tx_style_ = name == "titleStyle" ? &title_style_ : name == "bodyStyle" ? &body_style_ : &other_style_;
    } else if (name == "rPr") {
      if (in_sp_ || in_tc_) apply_rpr(tag);
      in_rpr_ = true;
    } else if (name == "defRPr") {
      if (TextProps* props = level_props()) apply_props(tag, *props);
      in_def_rpr_ = true;
    } else if (name == "endParaRPr") {
      in_end_para_ = true;
    } else if (name == "fillRef" || name == "lnRef" || name == "fontRef") {
      ref_kind_ = name == "fillRef" ? 1 : name == "lnRef" ? 2 : 3;
      const auto idx = get_attr(tag, "idx");
      ref_none_ = idx == std::optional<std::string>("0");
    } else {
      shared(tag, name);
    }
  }

  // Tags that act alike as start and as empty tags.
  void shared(const xml::Tag& tag, std::string_view name) {
    if (name == "srcRect") {
      // What the picture leaves out at each side, in thousandths of a per cent of its size.
      if (!in_pic_ || in_bg_) return;
      velmora_model::slides::ImageCrop crop;
      for (auto [attr, to] : {std::pair{"l", &crop.left}, {"t", &crop.top}, {"r", &crop.right}, {"b", &crop.bottom}}) {
        if (auto v = get_attr(tag, attr)) {
          if (auto n = parse_int(*v)) *to = std::clamp(static_cast<double>(*n) / 100000.0, 0.0, 1.0);
        }
      }
      if (!(crop == velmora_model::slides::ImageCrop{})) pic_crop_ = crop;
    } else if (name == "hlinkClick") {
      // A link out of the deck, or a jump to one of its slides (by the slide's part until the
      // deck knows the slide's name); other actions mean nothing elsewhere.
      if (!in_rpr_ || !in_sp_ || in_tc_) return;
      const auto id = get_attr(tag, "id");
      const auto it = id ? rels_.find(*id) : rels_.end();
      if (it == rels_.end() || it->second.target.empty()) return;
      if (is_external(it->second)) {
        run_link_ = it->second.target;
      } else if (get_attr(tag, "action") == std::optional<std::string>("ppaction://hlinksldjump")) {
        run_link_ = std::string(kSlidePartLink) + rels::resolve_rel_path(folder_, it->second.target);
      }
    } else if (name == "prstGeom") {
      if (in_sp_ && !connector_) {
        const auto prst = get_attr(tag, "prst");
        shape_ = prst ? ooxml_prst_to_shape(*prst) : std::nullopt;
        // A preset beyond the kinds keeps its name, drawn meanwhile as the kind closest to it.
        if (prst && !prst->empty() && !shape_) shape_ = velmora_model::slides::nearest_kind(*prst);
        preset_ = prst.value_or("");
        adjust_.clear();
      }
    } else if (name == "pPr") {
      label_ = {};
      if (in_sp_) apply_ppr(tag, run_);
      if (in_sp_ && !in_tc_) {
        const auto lvl = get_attr(tag, "lvl");
        const auto v = lvl ? parse_int(*lvl) : std::nullopt;
        para_level_ = v ? static_cast<int>(std::clamp<std::int64_t>(*v, 0, 8)) : 0;
        para_margin_ = emu_points(tag, "marL");
        para_indent_ = emu_points(tag, "indent");
      }
    } else if (name == "lvl1pPr" || name.starts_with("lvl")) {
      // lvl1pPr to lvl9pPr.
      level_ = name.size() == 7 && name[3] >= '1' && name[3] <= '9' ? name[3] - '0' : 1;
      label_ = {};
      if (TextProps* props = level_props()) apply_ppr(tag, *props);
      if (TextProps* props = list_level_props(); props && level_ >= 1 && level_ <= 9) {
        const auto at = static_cast<std::size_t>(level_ - 1);
        if (auto v = emu_points(tag, "marL")) props->margins[at] = v;
        if (auto v = emu_points(tag, "indent")) props->indents[at] = v;
      }
    } else if (name == "buSzPct") {
      const auto v = get_attr(tag, "val");
      // Thousandths of a percent, or a percentage in the newer form.
      const bool percent = v && v->ends_with('%');
      const auto n = v ? parse_float(percent ? std::string_view(*v).substr(0, v->size() - 1) : std::string_view(*v)) : std::nullopt;
      label_.scale = n ? velmora_model::slides::label_scale_of(*n / (percent ? 100 : 100000)) : std::nullopt;
      label_.points.reset();
    } else if (name == "spcPct" && line_spacing_to_) {
      // Thousandths of a percent, or a percentage in the newer form.
      const auto v = get_attr(tag, "val");
      const bool percent = v && v->ends_with('%');
      const auto n = v ? parse_float(percent ? std::string_view(*v).substr(0, v->size() - 1) : std::string_view(*v)) : std::nullopt;
      if (n && !line_spacing_to_->line_spacing && !line_spacing_to_->line_height_pt) {
        const double share = *n / (percent ? 100 : 100000);
        if (std::isfinite(share) && share > 0) line_spacing_to_->line_spacing = std::clamp(std::round(share * 1000) / 1000, 0.25, 10.0);
      }
    } else if (name == "spcPts" && line_spacing_to_) {
      // Hundredths of a point.
      const auto v = get_attr(tag, "val");
      const auto n = v ? parse_float(*v) : std::nullopt;
      if (n && std::isfinite(*n) && *n > 0 && !line_spacing_to_->line_spacing && !line_spacing_to_->line_height_pt)
        line_spacing_to_->line_height_pt = std::clamp(std::round(*n) / 100, 1.0, 1584.0);
    } else if (name == "spcPts" && paragraph_space_to_) {
      const auto v = get_attr(tag, "val");
      const auto n = v ? parse_float(*v) : std::nullopt;
      if (n && std::isfinite(*n) && !*paragraph_space_to_ && !*paragraph_share_to_)
        *paragraph_space_to_ = std::clamp(std::round(*n) / 100, 0.0, 1584.0);
    } else if (name == "spcPct" && paragraph_space_to_) {
      // Thousandths of a percent of the font's size, or a percentage in the newer form.
      const auto v = get_attr(tag, "val");
      const bool percent = v && v->ends_with('%');
      const auto n = v ? parse_float(percent ? std::string_view(*v).substr(0, v->size() - 1) : std::string_view(*v)) : std::nullopt;
      const double share = n ? *n / (percent ? 100 : 100000) : NAN;
      if (std::isfinite(share) && !*paragraph_space_to_ && !*paragraph_share_to_)
        *paragraph_share_to_ = std::clamp(share, 0.0, 100.0);
    } else if (name == "buSzTx") {
      label_.scale.reset();
      label_.points.reset();
    } else if (name == "buSzPts") {
      // Hundredths of a point.
      const auto v = get_attr(tag, "val");
      const auto n = v ? parse_float(*v) : std::nullopt;
      label_.scale.reset();
      label_.points = n && *n > 0 && *n <= 400000 ? std::optional<double>(*n / 100) : std::nullopt;
    } else if (name == "buClr") {
      in_bu_clr_ = true;
    } else if (name == "buClrTx") {
      label_.colour.reset();
    } else if (name == "buFont") {
      const auto face = get_attr(tag, "typeface");
      label_.font = face && !velmora_model::slides::symbol_face(*face) ? face : std::nullopt;
    } else if (name == "buFontTx") {
      label_.font.reset();
    } else if (name == "buNone" || name == "buChar" || name == "buAutoNum" || name == "buBlip") {
      if (std::optional<Bullet>* slot = bullet_slot()) {
        Bullet b{std::nullopt, std::nullopt, label_.scale, label_.colour, std::nullopt, label_.points};
        // The face a save writes for numbers without one of their own is read as none, as is no
        // face at all (the text's).
        if (label_.font && !label_.font->empty() && !(name == "buAutoNum" && *label_.font == "+mj-lt"))
          b.font = font_list(*label_.font, inherit_.theme);
        if (name == "buChar") b.chr = velmora_model::slides::shown_bullet(get_attr(tag, "char").value_or("\xE2\x80\xA2"));
        else if (name == "buAutoNum") {
          b.numbering = get_attr(tag, "type").value_or("arabicPeriod");
          const auto at = get_attr(tag, "startAt");
          const auto n = at ? parse_int(*at) : std::nullopt;
          if (n && *n >= 1 && *n <= 32767 && *n != 1) b.start = static_cast<std::int32_t>(*n);
        }
        // A picture bullet shows as a round one.
        else if (name == "buBlip") {
          b.chr = "\xE2\x80\xA2";
          if (context_) ++context_->unresolved_looks;
        }
        *slot = std::move(b);
      }
    } else if (name == "blip") {
      if (in_bg_ || in_pic_) picture(tag);
      else if (in_sp_ && in_sp_pr_ && !in_ln_) shape_picture(tag);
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
    } else if (name == "ph") {
      placeholder(tag);
    } else if (name == "tile") {
      if (in_bg_) tile(tag);
    } else if (name == "normAutofit") {
      if (in_sp_) autofit(tag);
    } else if (name == "spAutoFit") {
      if (in_sp_) style_.auto_grow = true;
    } else if (name == "bodyPr") {
      if (in_sp_ && get_attr(tag, "wrap") == std::optional<std::string>("none")) style_.no_wrap = true;
      if (in_sp_ && !in_tc_) body_insets(tag);
    } else if (name == "br") {
      // Other programs give a break its run properties as a child, so it comes as a start tag too.
      if (in_tc_) {
        cell_buffer_.push_back('\n');
      } else if (in_sp_) {
        text_buffer_.push_back('\n');
      }
    }
  }

  void pattern_done() {
    in_patt_fill_ = false;
    // Black on white where a colour is not given, as other programs draw it.
    if (patt_.fg.empty()) patt_.fg = "#000000";
    if (patt_.bg.empty()) patt_.bg = "#FFFFFF";
    const std::string text = velmora_model::slides::pattern_paint_text(patt_);
    if (velmora_model::slides::parse_pattern_paint(text)) {
      style_.fill = text;
    } else {
      // A pattern we cannot name shows as its foreground colour.
      if (patt_.fg.size() == 7 && patt_.fg.front() == '#') style_.fill = patt_.fg;
      if (context_) ++context_->unresolved_looks;
    }
  }

  // The box's insets where its body gives any, over those its placeholder inherits.
  void body_insets(const xml::Tag& tag) {
    static constexpr std::array<const char*, 4> kSides{"lIns", "tIns", "rIns", "bIns"};
    for (std::size_t i = 0; i < kSides.size(); ++i) {
      if (auto v = emu_points(tag, kSides[i])) inset_sides_[i] = v;
    }
    if (auto at = get_attr(tag, "anchor")) anchor_ = *at == "ctr" ? "middle" : *at == "b" ? "bottom" : "top";
  }

  // The sides neither the box nor its placeholders give take DrawingML's defaults.
  void settle_insets() {
    if (std::none_of(inset_sides_.begin(), inset_sides_.end(), [](const auto& v) { return v.has_value(); })) return;
    const auto side = [&](std::size_t i, double absent) {
      return std::clamp(std::round(inset_sides_[i].value_or(absent) * 100) / 100, 0.0, 2000.0);
    };
    style_.insets = velmora_model::slides::TextInsets{side(0, 7.2), side(1, 3.6), side(2, 7.2), side(3, 3.6)};
  }

  // Where the cell's text sits; the top where the cell does not say.
  void cell_anchor(const xml::Tag& tag) {
    if (!in_tc_) return;
    const std::string at = get_attr(tag, "anchor").value_or("");
    cell_anchor_ = at == "ctr" ? "middle" : at == "b" ? "bottom" : "top";
  }

  // An outline's named dash, or one dash and gap of its own (in thousandths of a percent of the
  // line's width).
  void dash(const xml::Tag& tag, std::string_view name) {
    if (name == "prstDash" && in_ln_ && in_sp_pr_) {
      const std::string v = get_attr(tag, "val").value_or("");
      style_.stroke_dash = velmora_model::slides::dash_pattern(v).empty() ? "" : v;
    } else if (name == "ds" && cust_dash_) {
      for (const char* side : {"d", "sp"}) {
        const auto v = get_attr(tag, side);
        const auto n = v ? parse_float(*v) : std::nullopt;
        cust_dash_->push_back(n ? *n / 100000 : 0);
      }
    }
  }

  // A shape that says it is a text box stays one whatever its fill and outline.
  void text_box_tag(const xml::Tag& tag) {
    if (!in_sp_ || connector_) return;
    const auto v = get_attr(tag, "txBox");
    text_box_ = v == std::optional<std::string>("1") || v == std::optional<std::string>("true");
  }

  // A custom geometry's tags: the shape is drawn by its path, meanwhile as a box.
  bool custom_tag(const xml::Tag& tag, std::string_view name) {
    if (!in_sp_ || !in_sp_pr_ || connector_) return false;
    if (!custom_path_.start(tag, name)) return false;
    if (name == "custGeom") {
      shape_ = ShapeKind::rect;
      preset_.clear();
      adjust_.clear();
    }
    return true;
  }

  void empty(const xml::Tag& tag) {
    const std::string_view name = tag.local_name();
    if (custom_tag(tag, name)) return;
    if (name == "prstDash" || name == "ds") {
      dash(tag, name);
      return;
    }
    if (name == "cNvSpPr") {
      text_box_tag(tag);
      return;
    }
    if (name == "gd" && in_sp_ && in_sp_pr_ && !preset_.empty()) {
      // An adjust value of the preset: "val N" is all a preset's list holds.
      const auto gd = get_attr(tag, "name");
      const auto fmla = get_attr(tag, "fmla");
      if (gd && fmla && fmla->starts_with("val ") && gd->find_first_of("=;") == std::string::npos && adjust_.size() < 256) {
        if (!adjust_.empty()) adjust_ += ';';
        adjust_ += *gd + "=" + fmla->substr(4);
      }
      return;
    }
    if (ColourBuilder::is_colour(name)) {
      colour_.start(tag, inherit_.theme ? &inherit_.theme->colours : nullptr, inherit_.colour_map());
      colour_done();
      return;
    }
    if (colour_.active() && ColourBuilder::is_transform(name)) {
      colour_.transform(tag);
      return;
    }
    if (name == "tblPr") {
      table_flags(tag);
      return;
    }
    if (name == "tcPr") {
      cell_anchor(tag);
      cell_margins(tag);
      return;
    }
    if (name == "pattFill" && in_sp_pr_ && !in_ln_ && !in_bg_) {
      fill_explicit_ = true;
      patt_ = {get_attr(tag, "prst").value_or("pct5"), "", ""};
      pattern_done();
      return;
    }
    if (name == "off" || name == "ext" || name == "chOff" || name == "chExt") {
      if (in_grp_sp_pr_) {
        group_geometry(tag, name);
      } else if ((in_sp_pr_ || in_xfrm_) && (name == "off" || name == "ext")) {
        const bool off = name == "off";
        if (auto a = get_attr(tag, off ? "x" : "cx")) {
          if (auto v = parse_int(*a)) (off ? x_pt_ : width_pt_) = static_cast<double>(*v) / kEmuPerPoint;
        }
        if (auto a = get_attr(tag, off ? "y" : "cy")) {
          if (auto v = parse_int(*a)) (off ? y_pt_ : height_pt_) = static_cast<double>(*v) / kEmuPerPoint;
        }
        geometry_known_ = true;
      }
    } else if (name == "chart") {
      if (in_graphic_frame_) chart(tag);
    } else if (name == "noFill") {
      if (in_cell_line_) {
        // A side drawn with no line; a side drawn later stands for the cell's lines.
        if (!cell_own_.stroke) cell_own_.stroke = std::string();
      } else if (in_tc_pr_) {
        if (!cell_own_.fill) cell_own_.fill = std::string();
      } else if (in_ln_) {
        line_explicit_ = true;
      } else if (in_sp_pr_) {
        fill_explicit_ = true;
      }
    } else if (name == "rPr") {
      if (in_sp_ || in_tc_) apply_rpr(tag);
    } else if (name == "defRPr") {
      if (TextProps* props = level_props()) apply_props(tag, *props);
    } else if (name == "latin") {
      if (auto face = get_attr(tag, "typeface")) {
        if (in_rpr_ && (in_sp_ || in_tc_)) {
          run_.font = font_list(*face, inherit_.theme);
          if (in_tc_) run_look_.font_family = run_.font;
          else run_font_ = run_.font;
        } else if (TextProps* props = in_def_rpr_ ? level_props() : nullptr) {
          props->font = font_list(*face, inherit_.theme);
        }
      }
    } else {
      shared(tag, name);
    }
  }

  void end(std::string_view name) {
    if (alternate_content(name, false)) return;
    if (custom_path_.end(name)) return;
    if (ColourBuilder::is_colour(name)) {
      if (colour_.active()) colour_done();
    } else if (name == "t") {
      in_t_ = false;
    } else if (name == "highlight") {
      in_highlight_ = false;
    } else if (name == "r") {
      if (in_tc_ && cell_buffer_.size() > cell_run_start_) {
        cell_looks_.add(run_look_, std::string_view(cell_buffer_).substr(cell_run_start_));
        // The cell's words look as its first run does.
        if (!cell_run_seen_) {
          cell_run_seen_ = true;
          cell_own_.bold = run_look_.bold.value_or(false);
          cell_own_.italic = run_look_.italic.value_or(false);
          cell_own_.font_size_pt = run_look_.font_size_pt;
          cell_own_.text_color = cell_run_colour_;
        }
      }
      cell_run_colour_.reset();
      if (in_sp_ && !in_tc_ && text_buffer_.size() > run_start_) {
        text_looks_.add(run_look_, std::string_view(text_buffer_).substr(run_start_));
      }
      if (in_sp_ && !in_tc_ && text_buffer_.size() > run_start_) {
        // The run's own look, kept where it differs from the element's once that is settled.
        velmora_model::slides::SlideTextMark look;
        look.font_size_pt = run_look_.font_size_pt;
        look.color = run_look_.color;
        look.bold = run_look_.bold;
        look.italic = run_look_.italic;
        look.font_family = std::exchange(run_font_, std::nullopt);
        look.link = std::exchange(run_link_, std::nullopt);
        look.underline = std::exchange(run_underline_, std::nullopt);
        marks_.push_back({run_start_, text_buffer_.size(), std::move(run_highlight_), std::move(look)});
      }
      run_highlight_.clear();
    } else if (name == "fld") {
      if (in_number_field_) {
        (in_tc_ ? cell_buffer_ : text_buffer_) += std::to_string(slide_number_);
        in_number_field_ = false;
      }
    } else if (name == "pPr") {
      in_ppr_ = false;
    } else if (name == "lnSpc") {
      line_spacing_to_ = nullptr;
    } else if (name == "spcBef" || name == "spcAft") {
      paragraph_space_to_ = nullptr;
      paragraph_share_to_ = nullptr;
    } else if (name == "buClr") {
      in_bu_clr_ = false;
    } else if (name == "p") {
      if (in_sp_ && !in_tc_) list_paragraph();
      std::string& buffer = in_tc_ ? cell_buffer_ : text_buffer_;
      if ((in_sp_ || in_tc_) && !buffer.empty() && buffer.back() != '\n') buffer.push_back('\n');
    } else if (name == "tc") {
      if (in_tc_) {
        while (!cell_buffer_.empty() && cell_buffer_.back() == '\n') cell_buffer_.pop_back();
        if (take(kCellCost + cell_buffer_.size())) {
          row_.push_back(std::move(cell_buffer_));
          row_anchors_.push_back(cell_anchor_);
          // A cell that names no line of its own shows none.
          if (!cell_own_.stroke) cell_own_.stroke = std::string();
          row_cells_.push_back(std::exchange(cell_own_, {}));
        }
        cell_buffer_.clear();
        in_tc_ = false;
      }
    } else if (name == "tcPr") {
      in_tc_pr_ = in_cell_line_ = false;
    } else if (in_tc_pr_ && name.size() >= 3 && name.substr(0, 2) == "ln") {
      in_cell_line_ = false;
    } else if (name == "tr") {
      if (in_tbl_) {
        rows_.push_back(std::move(row_));
        cell_anchors_.push_back(std::move(row_anchors_));
        table_cells_.push_back(std::move(row_cells_));
      }
      row_.clear();
      row_anchors_.clear();
      row_cells_.clear();
    } else if (name == "tbl") {
      in_tbl_ = false;
    } else if (name == "tableStyleId") {
      in_table_style_id_ = false;
    } else if (name == "spPr") {
      in_sp_pr_ = false;
    } else if (name == "grpSpPr") {
      in_grp_sp_pr_ = false;
    } else if (name == "grpSp") {
      if (!groups_.empty()) groups_.pop_back();
    } else if (name == "xfrm") {
      in_xfrm_ = false;
    } else if (name == "solidFill") {
      in_solid_fill_ = false;
    } else if (name == "ln") {
      in_ln_ = false;
    } else if (name == "custDash" && cust_dash_) {
      style_.stroke_dash = velmora_model::slides::nearest_dash(*cust_dash_);
      cust_dash_.reset();
    } else if (name == "bg") {
      in_bg_ = false;
      in_grad_fill_ = false;
    } else if (name == "transition") {
      in_transition_ = false;
    } else if (name == "pattFill" && in_patt_fill_) {
      pattern_done();
    } else if (name == "gradFill") {
      if (in_grad_fill_) gradient_done();
    } else if (name == "lstStyle") {
      in_lst_style_ = false;
    } else if (name == "titleStyle" || name == "bodyStyle" || name == "otherStyle") {
      tx_style_ = nullptr;
    } else if (name.starts_with("lvl") && name.ends_with("pPr")) {
      level_ = 0;
    } else if (name == "rPr") {
      in_rpr_ = false;
    } else if (name == "defRPr") {
      in_def_rpr_ = false;
    } else if (name == "endParaRPr") {
      in_end_para_ = false;
    } else if (name == "fillRef" || name == "lnRef" || name == "fontRef") {
      ref_kind_ = 0;
    } else if (name == "sp" || name == "cxnSp") {
      if (in_sp_) shape_done();
      in_sp_ = false;
      connector_ = false;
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

  // The text properties a lstStyle or txStyles level being read sets: only the first level
  // counts, since an element has one style.
  // A cell's own margins; a side the cell leaves out has DrawingML's default (0.1 inch at the
  // sides, 0.05 inch above and below).
  void cell_margins(const xml::Tag& tag) {
    if (!in_tc_) return;
    const auto l = emu_points(tag, "marL"), r = emu_points(tag, "marR"), t = emu_points(tag, "marT"), b = emu_points(tag, "marB");
    if (!l && !r && !t && !b) return;
    auto side = [](const std::optional<double>& v, double fallback) { return v && std::isfinite(*v) && *v >= 0 ? std::min(*v, 1584.0) : fallback; };
    cell_own_.margins = velmora_model::slides::TextInsets{side(l, 7.2), side(t, 3.6), side(r, 7.2), side(b, 3.6)};
  }

  TextProps* level_props() {
    if (level_ != 1) return nullptr;
    if (tx_style_) return tx_style_;
    if (in_lst_style_ && (in_sp_ || in_graphic_frame_)) return &base_;
    return nullptr;
  }

  // Where a bullet element being read goes: a level of a list style or the paragraph's own.
  TextProps* list_level_props() {
    return tx_style_ ? tx_style_ : in_lst_style_ && (in_sp_ || in_graphic_frame_) ? &base_ : nullptr;
  }

  // An EMU length attribute in points.
  static std::optional<double> emu_points(const xml::Tag& tag, std::string_view attr) {
    const auto v = get_attr(tag, attr);
    const auto n = v ? parse_int(*v) : std::nullopt;
    if (!n) return std::nullopt;
    return static_cast<double>(*n) / kEmuPerPoint;
  }

  std::optional<Bullet>* bullet_slot() {
    if (level_ >= 1 && level_ <= 9) {
      TextProps* props = list_level_props();
      return props ? &props->bullets[static_cast<std::size_t>(level_ - 1)] : nullptr;
    }
    return in_ppr_ && in_sp_ && !in_tc_ ? &para_bullet_ : nullptr;
  }

  // The listing of the paragraph ending now: its first line takes the bullet its own properties
  // or the styles above give its level; lines after a break keep only the level.
  void list_paragraph() {
    if (text_buffer_.empty() || text_buffer_.back() == '\n') return;
    const auto last = static_cast<std::size_t>(std::count(text_buffer_.begin(), text_buffer_.end(), '\n'));
    if (last < para_start_line_) return;
    std::optional<Bullet> b = para_bullet_ ? para_bullet_ : base_.bullets[static_cast<std::size_t>(para_level_)];
    // A paragraph that sizes, colours or sets the face of the label its level gives.
    if (!para_bullet_ && b) {
      if (label_.scale || label_.points) {
        b->scale = label_.scale;
        b->points = label_.points;
      }
      if (label_.colour) b->colour = label_.colour;
      if (label_.font) b->font = font_list(*label_.font, inherit_.theme);
    }
    if (!b && para_level_ == 0 && paragraphs_.empty()) return;
    if (paragraphs_.size() <= last) paragraphs_.resize(last + 1);
    const auto at = static_cast<std::size_t>(para_level_);
    const std::optional<double> margin = para_margin_ ? para_margin_ : base_.margins[at];
    const std::optional<double> indent = para_indent_ ? para_indent_ : base_.indents[at];
    for (std::size_t line = para_start_line_; line <= last; ++line) {
      paragraphs_[line].level = para_level_;
      if (margin || indent) velmora_model::slides::set_paragraph_indent(paragraphs_[line], margin.value_or(0), -indent.value_or(0));
    }
    if (b) {
      auto& p = paragraphs_[para_start_line_];
      p.bullet = b->chr;
      p.numbering = b->numbering;
      if (b->numbering) p.start = b->start;
      if (b->chr || b->numbering) {
        if (b->scale != 1.0) p.label_scale = b->scale;
        if (b->points) label_points_.emplace_back(para_start_line_, *b->points);
        p.label_color = b->colour;
        p.label_font = b->font;
      }
    }
  }

  void placeholder(const xml::Tag& tag) {
    if (!in_sp_ && !in_pic_ && !in_graphic_frame_) return;
    ph_type_ = get_attr(tag, "type").value_or("");
    ph_idx_ = get_attr(tag, "idx");
    const PlaceholderDesign* from_layout = inherit_.layout_placeholder(*ph_type_, ph_idx_);
    const PlaceholderDesign* from_master =
        inherit_.master_placeholder(from_layout && !from_layout->type.empty() ? from_layout->type : *ph_type_);
    base_ = TextProps{};
    if (from_layout) base_.inherit(from_layout->text);
    if (from_master) base_.inherit(from_master->text);
    base_.inherit(inherit_.base_style(*ph_type_));
    inset_sides_ = {};
    for (const PlaceholderDesign* p : {from_layout, from_master}) {
      if (!p) continue;
      for (std::size_t i = 0; i < inset_sides_.size(); ++i) {
        if (!inset_sides_[i]) inset_sides_[i] = p->insets[i];
      }
      if (!anchor_) anchor_ = p->anchor;
    }
    for (const PlaceholderDesign* p : {from_layout, from_master}) {
      if (p && p->rect) {
        const auto& r = *p->rect;
        set_geometry(r[0], r[1], r[2], r[3]);
        geometry_known_ = true;
        break;
      }
    }
  }

  void group_geometry(const xml::Tag& tag, std::string_view name) {
    GroupTransform& g = groups_.back();
    const bool size = name == "ext" || name == "chExt";
    double a = 0, b = 0;
    bool ok = true;
    for (auto [attr, out] : {std::pair{size ? "cx" : "x", &a}, std::pair{size ? "cy" : "y", &b}}) {
      auto v = get_attr(tag, attr);
      auto n = v ? parse_int(*v) : std::nullopt;
      if (!n) {
        ok = false;
        break;
      }
      *out = static_cast<double>(*n) / kEmuPerPoint;
    }
    if (!ok) return;
    if (name == "off") {
      g.x = a, g.y = b;
    } else if (name == "ext") {
      g.cx = a, g.cy = b;
    } else if (name == "chOff") {
      g.ch_x = a, g.ch_y = b;
      g.has_child = true;
    } else {
      g.ch_cx = a, g.ch_cy = b;
      g.has_child = true;
    }
  }

  void colour_done() {
    const double alpha = colour_.alpha();
    const auto hex = colour_.finish();
    if (!hex) return;
    std::string c = *hex;
    if (in_bu_clr_) {
      label_.colour = std::move(c);
    } else if (in_highlight_) {
      run_highlight_ = std::move(c);
    } else if (in_patt_fill_) {
      (patt_fg_slot_ ? patt_.fg : patt_.bg) = std::move(c);
    } else if (in_grad_fill_) {
      stops_.emplace_back(stop_pos_.value_or(0.0), std::move(c));
    } else if (in_bg_) {
      background_ = std::move(c);
      background_picture_.clear();
    } else if (ref_kind_ != 0) {
      if (ref_none_) return;
      (ref_kind_ == 1 ? ref_fill_ : ref_kind_ == 2 ? ref_line_ : font_ref_colour_) = std::move(c);
    } else if (in_ln_) {
      if (in_sp_pr_ || in_sp_) style_.stroke = std::move(c);
    } else if (in_sp_pr_ && in_solid_fill_) {
      style_.fill = std::move(c);
      if (alpha < 1) style_.opacity = std::max(alpha, 0.05);
    } else if (in_tc_pr_ && in_solid_fill_) {
      // A cell's own fill; the table keeps the first.
      if (!in_cell_line_) {
        note_row(row_fills_, c);
        if (!cell_own_.fill) cell_own_.fill = c;
        if (!cell_fill_) cell_fill_ = std::move(c);
      } else {
        // The cell's first side drawn stands for its lines.
        if (!cell_own_.stroke || cell_own_.stroke->empty()) {
          cell_own_.stroke = c;
          cell_own_.stroke_width_pt = cell_line_width_pt_.value_or(1.0);
        }
        // The first border drawn stands for the table's outline.
        if (!cell_line_) {
          cell_line_ = std::move(c);
          cell_line_width_ = cell_line_width_pt_;
        }
      }
    } else if (in_solid_fill_ && !in_end_para_) {
      if (in_rpr_ && in_tc_) {
        cell_run_colour_ = c;
        note_row(row_texts_, c);
        if (!cell_colour_) cell_colour_ = std::move(c);
      } else if (in_rpr_ && in_sp_) {
        run_look_.color = c;
        run_.colour = std::move(c);
      } else if (TextProps* props = in_def_rpr_ ? level_props() : nullptr) {
        props->colour = std::move(c);
      }
    }
  }

  static void apply_ppr(const xml::Tag& tag, TextProps& props) {
    const auto algn = get_attr(tag, "algn");
    if (!algn) return;
    props.align = *algn == "ctr" ? TextAlign::center
                  : *algn == "r" ? TextAlign::right
                  : *algn == "just" ? TextAlign::justify
                                    : TextAlign::left;
  }

  static void apply_props(const xml::Tag& tag, TextProps& props) {
    if (auto sz = get_attr(tag, "sz")) {
      if (auto v = parse_float(*sz)) props.size_pt = *v / 100.0;
    }
    if (auto b = get_attr(tag, "b")) props.bold = *b == "1" || *b == "true";
    if (auto i = get_attr(tag, "i")) props.italic = *i == "1" || *i == "true";
    if (auto cap = get_attr(tag, "cap")) props.caps = *cap == "all";
    if (auto u = get_attr(tag, "u")) props.underline = underline_kind(*u).value_or("none");
  }

  // Runs: the last size wins, and any bold or italic run makes the element so.
  void apply_rpr(const xml::Tag& tag) {
    if (auto sz = get_attr(tag, "sz")) {
      if (auto v = parse_float(*sz)) run_look_.font_size_pt = run_.size_pt = *v / 100.0;
    }
    if (auto b = get_attr(tag, "b")) run_look_.bold = *b == "1" || *b == "true";
    if (auto i = get_attr(tag, "i")) run_look_.italic = *i == "1" || *i == "true";
    if (auto cap = get_attr(tag, "cap")) run_.caps = *cap == "all";
    if (auto u = get_attr(tag, "u"); u && in_sp_ && !in_tc_) run_underline_ = underline_kind(*u).value_or("none");
    for (auto [attr, flag, value] : {std::tuple{"b", &run_bold_, &run_.bold}, std::tuple{"i", &run_italic_, &run_.italic}}) {
      const auto v = get_attr(tag, attr);
      if (!v) continue;
      if (*v == "1" || *v == "true") {
        *flag = true;
        *value = true;
      } else if (!*flag) {
        *value = false;
      }
    }
  }

  // A cell's reach: the columns and rows it spans, or that it lies under one that does.
  void cell_start(const xml::Tag& tag) {
    cell_own_ = {};
    cell_run_seen_ = false;
    auto count = [&](const char* attr) {
      const auto v = get_attr(tag, attr);
      const auto n = v ? parse_int(*v) : std::nullopt;
      return n && *n > 1 ? static_cast<std::int32_t>(std::min<std::int64_t>(*n, 1000)) : 1;
    };
    auto on = [&](const char* attr) {
      const auto v = get_attr(tag, attr);
      return v && (*v == "1" || *v == "true");
    };
    cell_own_.col_span = count("gridSpan");
    cell_own_.row_span = count("rowSpan");
    cell_own_.merged = on("hMerge") || on("vMerge");
  }

  void table_flags(const xml::Tag& tag) {
    if (!in_tbl_) return;
    auto on = [&](const char* attr) {
      auto v = get_attr(tag, attr);
      return v && (*v == "1" || *v == "true");
    };
    table_first_row_ = on("firstRow");
    table_banded_ = on("bandRow");
    table_first_col_ = on("firstCol");
  }

  // What the deck's table styles give the table being read; nothing when it names none the
  // deck has.
  TableLook table_style_look() const {
    auto unresolved = [&] {
      // A style the table names but the deck does not hold: plain cells.
      if (context_ && !trim_ws(table_style_id_).empty()) ++context_->unresolved_looks;
      return TableLook{};
    };
    const TableStyle* style = table_style();
    if (!style) return unresolved();
    return table_look(*style, table_first_row_ && rows_.size() == 1, table_banded_,
                      inherit_.theme ? &inherit_.theme->colours : nullptr, inherit_.colour_map());
  }

  // The first colour given in the row being read, kept per row.
  void note_row(std::vector<std::optional<std::string>>& per_row, const std::string& c) {
    if (per_row.size() <= rows_.size()) per_row.resize(rows_.size() + 1);
    if (!per_row[rows_.size()]) per_row[rows_.size()] = c;
  }

  // Cells coloured row by row (as this program writes a styled table): the header and band
  // colours from their rows where the style gave none, the table's own from its first plain row.
  void cells_by_row(velmora_model::slides::SlideTableLook& look) {
    auto at = [](const std::vector<std::optional<std::string>>& v, std::size_t i) {
      return i < v.size() ? v[i] : std::nullopt;
    };
    const std::size_t first_body = look.header_row ? 1 : 0;
    if (look.header_row) {
      if (!look.header_fill) look.header_fill = at(row_fills_, 0);
      if (!look.header_text) look.header_text = at(row_texts_, 0);
    }
    const std::size_t plain = first_body + (look.banded_rows ? 1 : 0);
    if (look.banded_rows && !look.band_fill) look.band_fill = at(row_fills_, first_body);
    if (auto fill = at(row_fills_, plain)) style_.fill = std::move(fill);
    if (auto text = at(row_texts_, first_body)) style_.text_color = std::move(text);
  }

  // The style the table names, from the deck or the ones other programs leave out of it.
  const TableStyle* table_style() const {
    const std::string_view id = trim_ws(table_style_id_);
    if (inherit_.table_styles) {
      auto it = inherit_.table_styles->find(id);
      if (it != inherit_.table_styles->end()) return &it->second;
    }
    return builtin_table_style(id);
  }

  // How the table's style marks its rows, where the table asks for any of it.
  std::optional<velmora_model::slides::SlideTableLook> rows_look() const {
    if (!table_first_row_ && !table_banded_ && !table_first_col_) return std::nullopt;
    velmora_model::slides::SlideTableLook look;
    look.header_row = table_first_row_;
    look.banded_rows = table_banded_;
    look.first_column = table_first_col_;
    if (const TableStyle* style = table_style()) {
      RowColours c = row_colours(*style, inherit_.theme ? &inherit_.theme->colours : nullptr, inherit_.colour_map());
      if (table_first_row_) {
        look.header_fill = std::move(c.header_fill);
        look.header_text = std::move(c.header_text);
      }
      if (table_banded_) look.band_fill = std::move(c.band_fill);
    }
    return look;
  }

  // The colour that text takes when nothing names one: the deck's tx1.
  std::optional<std::string> theme_text_colour() const {
    if (!inherit_.theme) return std::nullopt;
    ColourBuilder b;
    const std::string tag_text = " val=\"tx1\"";
    b.start(xml::Tag{"a:schemeClr", tag_text}, &inherit_.theme->colours, inherit_.colour_map());
    return b.finish();
  }

  // Text properties onto the element's style; what no part gave keeps the style's value, but
  // a deck with a theme gives its text colour and the usual 18 points.
  void apply_text(TextProps props) {
    if (font_ref_colour_ && !run_.colour) props.colour = font_ref_colour_;
    TextProps all = run_;
    all.inherit(props);
    if (inherit_.theme) {
      if (!all.colour) all.colour = theme_text_colour();
      if (!all.size_pt) all.size_pt = 18;
    }
    if (all.size_pt) style_.font_size_pt = *all.size_pt;
    if (all.bold) style_.bold = *all.bold;
    if (all.italic) style_.italic = *all.italic;
    if (all.align) style_.align = *all.align;
    if (all.colour) style_.text_color = *all.colour;
    if (all.font) style_.font_family = *all.font;
    if (all.caps) style_.all_caps = *all.caps;
    style_.line_spacing = all.line_spacing && *all.line_spacing != 1 ? all.line_spacing : std::nullopt;
    style_.line_height_pt = all.line_height_pt;
    // A share of the font's size is the room that size gives it.
    auto room = [&](const std::optional<double>& pt, const std::optional<double>& share) -> std::optional<double> {
      const double v = pt ? *pt : share ? std::round(*share * style_.font_size_pt * 100) / 100 : 0;
      return std::isfinite(v) && v > 0 ? std::optional<double>(std::min(v, 1584.0)) : std::nullopt;
    };
    style_.space_before_pt = room(all.space_before_pt, all.space_before_share);
    style_.space_after_pt = room(all.space_after_pt, all.space_after_share);
  }

  // The part a relationship of this part names inside the package; nothing for external or
  // unknown targets, which are never fetched.
  std::optional<std::string> target_part(const std::optional<std::string>& id) const {
    if (!id) return std::nullopt;
    const auto it = rels_.find(*id);
    if (it == rels_.end() || is_external(it->second)) return std::nullopt;
    return rels::resolve_rel_path(folder_, it->second.target);
  }

  void picture(const xml::Tag& tag) {
    const auto path = target_part(get_attr(tag, "embed"));
    if (!path || !archive_) return;
    if (in_bg_) last_bg_picture_ = path;
    if (context_ && context_->picture_paths_only) {
      context_->uses.push_back({context_->slide_index, in_bg_ ? std::nullopt : std::optional(elements_.size()), *path, {}});
      (in_bg_ ? background_ : image_url_) = std::string();
      if (in_bg_) background_picture_.clear();
      return;
    }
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

  // A shape filled with a picture: the picture is its fill (stretched); one the package does not
  // hold leaves the shape unfilled and is counted.
  void shape_picture(const xml::Tag& tag) {
    fill_explicit_ = true;
    const auto path = target_part(get_attr(tag, "embed"));
    const auto bytes = path && archive_ ? archive_->get_bytes(*path) : std::nullopt;
    if (!bytes || !take(bytes->size() * 4 / 3 + 64)) {
      if (context_) ++context_->unresolved_looks;
      return;
    }
    style_.fill = "url(" + data_url(*path, *bytes) + ")";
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
    // A deck from another program keeps its chart parts, so that a save can put back what one
    // series cannot hold.
    if (context_ && !context_->keep_charts) {
      context_->consumed.push_back(*path);
      context_->consumed.push_back(rels_path_of(*path));
    }
    if (!parsed) return;
    std::uint64_t cost = parsed->title.size() + parsed->values.size() * sizeof(double);
    for (const auto& l : parsed->labels) cost += kCellCost + l.size();
    if (take(cost)) chart_ = std::move(parsed);
  }

  // A background picture that repeats: its size scaled as the tile says, in points.
  void tile(const xml::Tag& tag) {
    tile_.clear();
    const auto path = last_bg_picture_;
    if (!path || !archive_) return;
    const auto bytes = archive_->get_bytes(*path);
    const auto size = bytes ? picture_points(*bytes) : std::nullopt;
    if (!size) return;
    auto scale = [&](const char* attr) {
      const auto v = get_attr(tag, attr);
      const auto n = v ? parse_float(*v) : std::nullopt;
      return n && *n > 0 ? *n / 100000.0 : 1.0;
    };
    const double w = size->first * scale("sx"), h = size->second * scale("sy");
    if (!(w > 0.01 && h > 0.01 && w < 1e6 && h < 1e6)) return;
    char text[64];
    std::snprintf(text, sizeof text, ";tile=%.2fx%.2f", w, h);
    tile_ = text;
    if (!context_ && background_ && background_->starts_with("url(")) background_ = "url(" + with_tile(background_->substr(4), tile_);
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
    if (grad_for_shape_) {
      style_.fill = std::move(out);
      grad_for_shape_ = false;
      return;
    }
    background_ = std::move(out);
    background_picture_.clear();
  }

  SlideElement element(SlideElementKind kind, std::string_view prefix, double min_w, double min_h) {
    ++element_count_;
    // Shapes inside groups are placed by each group's frame, innermost first.
    double x = x_pt_, y = y_pt_, w = width_pt_, h = height_pt_;
    bool flip_h = flip_h_, flip_v = flip_v_;
    double turn = rotation_deg_;
    for (auto g = groups_.rbegin(); g != groups_.rend(); ++g) {
      if (!g->has_child) continue;
      const double sx = g->ch_cx > 0 ? g->cx / g->ch_cx : 1, sy = g->ch_cy > 0 ? g->cy / g->ch_cy : 1;
      x = g->x + (x - g->ch_x) * sx;
      y = g->y + (y - g->ch_y) * sy;
      w *= sx;
      h *= sy;
      if (!g->flip_h && !g->flip_v && g->turn == 0) continue;
      // A group mirrors its shapes about its middle and then turns them about it: a shape mirrored
      // once more turns the other way round.
      double cx = x + w / 2, cy = y + h / 2;
      const double gx = g->x + g->cx / 2, gy = g->y + g->cy / 2;
      if (g->flip_h) cx = 2 * gx - cx;
      if (g->flip_v) cy = 2 * gy - cy;
      if (g->flip_h != g->flip_v) turn = -turn;
      flip_h ^= g->flip_h;
      flip_v ^= g->flip_v;
      const double r = g->turn * 0.017453292519943295, dx = cx - gx, dy = cy - gy;
      cx = gx + std::cos(r) * dx - std::sin(r) * dy;
      cy = gy + std::sin(r) * dx + std::cos(r) * dy;
      turn = normalize_degrees(turn + g->turn);
      x = cx - w / 2;
      y = cy - h / 2;
    }
    SlideElement el;
    el.id = "s" + std::to_string(slide_number_) + "-" + std::string(prefix) + "-" + std::to_string(element_count_);
    el.kind = kind;
    el.x_pt = std::isfinite(x) ? x : 0;
    el.y_pt = std::isfinite(y) ? y : 0;
    el.width_pt = !std::isfinite(w) || w < min_w ? min_w : w;
    el.height_pt = !std::isfinite(h) || h < min_h ? min_h : h;
    el.rotation_deg = turn;
    for (const auto& g : groups_) el.group = el.group ? *el.group + "/" + g.id : g.id;
    if (kind == SlideElementKind::shape && shape_ == ShapeKind::line && std::isfinite(w) && std::isfinite(h)) {
      // A line runs corner to corner of its box, the flips choosing the corners; it stands as a
      // line through the middle of a box as long as it, turned to its slope about the same centre.
      const double dx = flip_h ? -w : w, dy = flip_v ? -h : h;
      const double along = std::hypot(dx, dy);
      el.x_pt = std::isfinite(x) ? x + w / 2 - along / 2 : 0;
      el.y_pt = std::isfinite(y) ? y + h / 2 : 0;
      el.width_pt = along;
      el.height_pt = 0;
      if (along > 0) el.rotation_deg = normalize_degrees(turn + std::atan2(dy, dx) * 57.29577951308232);
    }
    el.z_index = static_cast<std::int32_t>(std::min<std::size_t>(element_count_, INT32_MAX));
    el.style = style_;
    if (!(kind == SlideElementKind::shape && shape_ == ShapeKind::line)) {
      el.style.flip_h = flip_h;
      el.style.flip_v = flip_v;
    }
    return el;
  }

  void shape_done() {
    std::string text = std::move(text_buffer_);
    text_buffer_.clear();
    while (!text.empty() && text.back() == '\n') text.pop_back();
    if (design_ && ph_type_) {
      PlaceholderDesign p;
      p.type = *ph_type_;
      p.idx = ph_idx_;
      if (geometry_known_) p.rect = std::array<double, 4>{x_pt_, y_pt_, width_pt_, height_pt_};
      p.text = base_;
      p.insets = inset_sides_;
      p.anchor = anchor_;
      design_->placeholders.push_back(std::move(p));
    }
    if (!take(kElementCost + text.size())) return;
    if (!fill_explicit_ && ref_fill_ && !style_.fill) style_.fill = ref_fill_;
    if (!line_explicit_ && ref_line_ && !style_.stroke) style_.stroke = ref_line_;
    // The look of most of the runs' letters stands for the element's text, not the last run's.
    if (auto look = std::exchange(text_looks_, {}).dominant()) {
      run_.size_pt = look->font_size_pt;
      run_.colour = look->color;
      run_.bold = look->bold;
      run_.italic = look->italic;
    }
    apply_text(base_);
    settle_insets();
    // A label sized in points keeps that size beside the element's text; a shrink to fit shrinks both.
    for (const auto& [line, points] : std::exchange(label_points_, {})) {
      if (line >= paragraphs_.size() || style_.font_size_pt <= 0) continue;
      const auto share = velmora_model::slides::label_scale_of(points / style_.font_size_pt);
      paragraphs_[line].label_scale = share && std::abs(*share - 1.0) > 1e-9 ? share : std::nullopt;
    }
    style_.font_size_pt *= text_scale_;
    style_.text_fit = text_fit_;
    const bool plain_text = !text.empty() && !style_.fill && !style_.stroke;
    const bool framed_text = text_box_ && (!shape_ || *shape_ == ShapeKind::rect);
    const bool is_shape = connector_ || (shape_.has_value() && !plain_text && !framed_text);
    // The title placeholder is marked in its id, so that the editor keeps it and the slide's
    // title together; number, date and footer fields are never the title.
    const bool title = ph_type_ && (*ph_type_ == "title" || *ph_type_ == "ctrTitle");
    const bool field = ph_type_ && (*ph_type_ == "sldNum" || *ph_type_ == "dt" || *ph_type_ == "ftr");
    if (field && context_ && context_->fields_in_settings) {
      paragraphs_.clear();
      marks_.clear();
      return;
    }
    if (field) field_elements_.push_back(elements_.size());
    SlideElement el = element(is_shape ? SlideElementKind::shape : SlideElementKind::textBox, title ? "title" : "el", 24, 20);
    if (is_shape) el.shape = shape_;
    if (is_shape && !connector_ && !preset_.empty() && (!ooxml_prst_to_shape(preset_) || !adjust_.empty())) {
      el.geometry = velmora_model::slides::ShapeGeometry{preset_, adjust_, "", "", ""};
    }
    if (is_shape && !connector_ && preset_.empty()) {
      if (std::string path = custom_path_.path(); !path.empty()) el.geometry = velmora_model::slides::ShapeGeometry{"", "", "", "", std::move(path)};
    }
    // DrawingML puts text at the top where nothing says otherwise.
    if (!text.empty() && !connector_) velmora_model::slides::set_text_vertical_align(el, anchor_.value_or("top"));
    if (!text.empty()) {
      const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
      if (paragraphs_.size() > lines) paragraphs_.resize(lines);
      if (std::any_of(paragraphs_.begin(), paragraphs_.end(), [](const auto& p) { return p.bullet || p.numbering || p.level > 0; }))
        el.paragraphs = std::move(paragraphs_);
      for (auto& m : marks_) {
        auto& l = m.look;
        // A run that says nothing of a line takes the one its styles give.
        if (!l.underline) l.underline = base_.underline;
        if (l.underline == "none") l.underline.reset();
        // Shrunk text shrinks each run from its own size.
        if (l.font_size_pt && (text_scale_ != 1 || std::fabs(*l.font_size_pt - el.style.font_size_pt) < 0.05)) l.font_size_pt.reset();
        if (l.color == el.style.text_color) l.color.reset();
        if (l.bold == el.style.bold) l.bold.reset();
        if (l.italic == el.style.italic) l.italic.reset();
        if (l.font_family == el.style.font_family) l.font_family.reset();
      }
      el.text_marks = velmora_model::slides::text_marks_from_bytes(text, std::move(marks_));
      el.text = std::move(text);
    }
    paragraphs_.clear();
    marks_.clear();
    elements_.push_back(std::move(el));
  }

  void picture_done() {
    if (!take(kElementCost)) return;
    SlideElement el = element(SlideElementKind::image, "img", 24, 24);
    el.image_data_url = std::move(image_url_);
    image_url_.reset();
    el.crop = std::exchange(pic_crop_, std::nullopt);
    if (context_ && !image_path_.empty()) {
      context_->uses.push_back({context_->slide_index, elements_.size(), std::move(image_path_), {}});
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
      // The cells' own colour, else the table style's, else the deck's text colour: the
      // built-in default is meant for dark slides.
      const TableLook look = table_style_look();
      if (cell_colour_) {
        style_.text_color = std::move(cell_colour_);
      } else if (look.text) {
        style_.text_color = look.text;
      } else if (auto c = theme_text_colour()) {
        style_.text_color = std::move(c);
      }
      if (cell_fill_) {
        style_.fill = std::move(cell_fill_);
      } else if (look.fill) {
        style_.fill = look.fill;
      }
      if (cell_line_) {
        style_.stroke = std::move(cell_line_);
        if (cell_line_width_) style_.stroke_width_pt = *cell_line_width_;
      }
      cell_line_width_.reset();
      // The cells' words show at the size and in the face most of their letters have.
      if (auto cells = std::exchange(cell_looks_, {}).dominant()) {
        if (cells->font_size_pt) style_.font_size_pt = *cells->font_size_pt;
        if (cells->font_family) style_.font_family = cells->font_family;
      }
      cell_colour_.reset();
      cell_fill_.reset();
      cell_line_.reset();
      auto rows_look_now = rows_look();
      if (rows_look_now) cells_by_row(*rows_look_now);
      // A header row marked without a style, in the colours of the other rows, looks like them.
      if (rows_look_now && trim_ws(table_style_id_).empty() && !rows_look_now->banded_rows &&
          !rows_look_now->first_column && rows_look_now->header_fill == style_.fill &&
          rows_look_now->header_text == style_.text_color) {
        rows_look_now.reset();
      }
      SlideElement el = element(SlideElementKind::table, "tbl", 60, 40);
      velmora_model::slides::set_cell_vertical_aligns(el, std::move(cell_anchors_));
      cell_anchors_.clear();
      velmora_model::slides::set_table_cells(el, std::move(table_cells_));
      table_cells_.clear();
      el.table_look = std::move(rows_look_now);
      el.table = std::move(rows_);
      rows_.clear();
      elements_.push_back(std::move(el));
    }
  }

  Slide assemble(std::string notes) {
    if (design_) {
      design_->background = background_;
      design_->title_style = std::move(title_style_);
      design_->body_style = std::move(body_style_);
      design_->other_style = std::move(other_style_);
    }
    Slide slide;
    slide.id = "slide-" + std::to_string(slide_number_);
    // The title placeholder's text is the slide's title; else the slide's own name, else the first
    // line of its first text that is not a number, date or footer field.
    // Its first line that is not blank, without the blanks around it.
    const auto first_line = [](std::string_view text) {
      while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        std::string_view line = text.substr(0, lf);
        const std::size_t from = line.find_first_not_of(" \t\r");
        if (from != std::string_view::npos) return line.substr(from, line.find_last_not_of(" \t\r") - from + 1);
        if (lf == std::string_view::npos) break;
        text.remove_prefix(lf + 1);
      }
      return std::string_view();
    };
    const SlideElement* holder = nullptr;
    for (const SlideElement& el : elements_) {
      if (el.text && el.id.find("-title-") != std::string::npos) {
        holder = &el;
        break;
      }
    }
    if (holder != nullptr && !first_line(*holder->text).empty()) {
      slide.title = std::string(first_line(*holder->text));
    } else if (slide_name_.find_first_not_of(" \t\r\n") != std::string::npos) {
      slide.title = std::move(slide_name_);
    } else {
      for (std::size_t k = 0; k < elements_.size(); ++k) {
        const SlideElement& el = elements_[k];
        if (!el.text || std::find(field_elements_.begin(), field_elements_.end(), k) != field_elements_.end()) continue;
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
      context_->uses.push_back({context_->slide_index, std::nullopt, std::move(background_picture_), tile_});
    }
    slide.transition = transition_;
    slide.hidden = hidden_;
    return slide;
  }

  struct GroupTransform {
    double x = 0, y = 0, cx = 0, cy = 0, ch_x = 0, ch_y = 0, ch_cx = 0, ch_cy = 0;
    bool has_child = false;
    bool flip_h = false, flip_v = false;  // the group's xfrm's flips and turn (clockwise degrees)
    double turn = 0;
    std::string id;  // the group's name within the slide
  };
  std::size_t group_count_ = 0;

  const std::size_t slide_number_;
  const rels::RelationshipMap& rels_;
  const std::string_view folder_;
  const velmora_zipxml::SafeZipArchive* archive_;
  SlideReadContext* context_;
  const Inheritance inherit_;
  PartDesign* design_;
  SlideOutline* outline_;
  std::size_t depth_ = 0;
  std::optional<std::size_t> tree_depth_;
  bool tree_done_ = false, piece_open_ = false;

  bool in_sp_ = false, in_sp_pr_ = false, in_xfrm_ = false, in_solid_fill_ = false, in_ln_ = false;
  bool grad_for_shape_ = false;
  bool in_pic_ = false, in_bg_ = false, in_grad_fill_ = false, in_graphic_frame_ = false, in_tbl_ = false;
  bool in_tc_pr_ = false, in_cell_line_ = false;
  bool in_tc_ = false, in_t_ = false, in_transition_ = false, in_grp_sp_pr_ = false, connector_ = false;
  bool in_lst_style_ = false, in_rpr_ = false, in_def_rpr_ = false, in_end_para_ = false, in_number_field_ = false;
  int level_ = 0;
  TextProps* tx_style_ = nullptr;
  TextProps title_style_, body_style_, other_style_;
  ColourBuilder colour_;
  // The text properties inherited (and from the shape's own list style), and from its runs.
  TextProps base_, run_;
  bool run_bold_ = false, run_italic_ = false;
  // The look the open run's own properties give, and the looks of the element's runs so far.
  velmora_model::slides::TextLook run_look_;
  velmora_model::slides::TextLooks text_looks_;
  // The looks of a table's words, where its current run began in the cell's text, and the width
  // of the cell border being read and of the one that stands for the table's outline.
  velmora_model::slides::TextLooks cell_looks_;
  std::size_t cell_run_start_ = 0;
  std::optional<double> cell_line_width_pt_, cell_line_width_;
  // The shape's style references (p:style): 1 fill, 2 line, 3 font; idx 0 means none.
  int ref_kind_ = 0;
  bool ref_none_ = false;
  std::optional<std::string> ref_fill_, ref_line_, font_ref_colour_, cell_colour_, cell_fill_, cell_line_;
  std::string table_style_id_;
  std::vector<std::optional<std::string>> row_fills_, row_texts_;  // the first cell colours of each row
  bool in_table_style_id_ = false, table_first_row_ = false, table_banded_ = false, table_first_col_ = false;
  bool fill_explicit_ = false, line_explicit_ = false;
  std::optional<std::string> ph_type_, ph_idx_;
  TextProps* line_spacing_to_ = nullptr;  // where a lnSpc being read goes
  std::optional<double>* paragraph_space_to_ = nullptr;  // where a spcBef or spcAft being read goes
  std::optional<double>* paragraph_share_to_ = nullptr;  // where its spcPct goes
  std::optional<std::vector<double>> cust_dash_;  // an outline's own dashes being read, in line widths
  std::array<std::optional<double>, 4> inset_sides_;
  std::optional<std::string> anchor_;
  bool geometry_known_ = false;
  std::vector<GroupTransform> groups_;
  ElementStyle style_ = ElementStyle::default_style();
  std::string cell_anchor_;
  std::vector<std::string> row_anchors_;
  std::vector<std::vector<std::string>> cell_anchors_;
  // The own look and reach of the cell being read, of its row's cells and of the table's.
  velmora_model::slides::SlideTableCell cell_own_;
  std::vector<velmora_model::slides::SlideTableCell> row_cells_;
  std::vector<std::vector<velmora_model::slides::SlideTableCell>> table_cells_;
  std::optional<std::string> cell_run_colour_;
  bool cell_run_seen_ = false;
  bool in_patt_fill_ = false, patt_fg_slot_ = true;
  velmora_model::slides::PatternPaint patt_;
  double x_pt_ = 60, y_pt_ = 60, width_pt_ = 360, height_pt_ = 90;
  double rotation_deg_ = 0;
  bool flip_h_ = false, flip_v_ = false;  // the xfrm's flips
  bool text_box_ = false;                  // the shape says it is a text box
  double text_scale_ = 1;
  std::optional<TextFit> text_fit_;
  std::optional<ShapeKind> shape_;
  std::string preset_;  // the shape's preset geometry and its adjust values ("adj=50000;adj2=0")
  std::string adjust_;
  CustomPath custom_path_;
  std::string text_buffer_;
  // Highlighted runs of the shape's text: where the run began and its colour.
  std::size_t run_start_ = 0;
  std::string run_highlight_;
  std::optional<std::string> run_font_, run_link_, run_underline_;  // the run's own face, link and underline
  std::optional<velmora_model::slides::ImageCrop> pic_crop_;  // the picture's srcRect
  bool in_highlight_ = false;
  std::vector<velmora_model::slides::ByteMark> marks_;
  // The lines' listing so far, and the paragraph being read: its first line, level and own bullet.
  std::vector<velmora_model::slides::SlideParagraph> paragraphs_;
  std::size_t para_start_line_ = 0;
  int para_level_ = 0;
  std::optional<Bullet> para_bullet_;
  // Lines whose label the file sized in points, with that size.
  std::vector<std::pair<std::size_t, double>> label_points_;
  std::optional<double> para_margin_, para_indent_;
  bool in_ppr_ = false;
  bool in_bu_clr_ = false;
  // The label look of the pPr or level being read, which its bullet takes.
  Bullet label_;
  std::optional<std::string> image_url_;
  // With a context: the picture parts of the element and of the background being read.
  std::string image_path_;
  std::string background_picture_;
  std::optional<std::string> last_bg_picture_;
  std::string tile_;  // ";tile=WxH" when the background picture repeats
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
  std::vector<std::size_t> field_elements_;  // indexes of number, date and footer fields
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
      bg.reserve(it->second.size() + use.tile.size() + 5);
      bg += "url(";
      bg += use.tile.empty() ? it->second : with_tile(it->second, use.tile);
      bg += ")";
      slide.background = std::move(bg);
    }
  }
  context.uses.clear();
}

Slide parse_slide_xml(std::string_view xml, std::size_t position, std::string notes, const rels::RelationshipMap& rels,
                      const velmora_zipxml::SafeZipArchive* archive, SlideReadContext* context) {
  return SlidePass(position, rels, "ppt/slides", archive, context, nullptr, nullptr, nullptr).run(xml, std::move(notes));
}

namespace detail {

Slide read_part(std::string_view xml, std::size_t position, std::string notes, const rels::RelationshipMap& rels,
                std::string_view folder, const velmora_zipxml::SafeZipArchive* archive, SlideReadContext* context,
                const Inheritance* inherit, PartDesign* design, SlideOutline* outline) {
  return SlidePass(position, rels, folder, archive, context, inherit, design, outline).run(xml, std::move(notes));
}

}  // namespace detail

}  // namespace velmora_ooxml::pptx
