// Layouts, masters and themes: read once per package through the slide pass, then looked up
// for every slide that uses them.
#include "pptx/pptx_design.h"

#include "pptx/pptx_shared.h"
#include "velmora/zipxml/xml_reader.h"
#include "velmora/zipxml/xml_utils.h"

namespace velmora_ooxml::pptx::detail {
namespace {

namespace xml = velmora_zipxml::xml;
using velmora_model::slides::SlideTheme;

// Whether a slide or layout part shows the shapes of the parts above it (its root's showMasterSp).
bool shows_master_shapes(std::string_view part) {
  xml::XmlReader reader(part);
  for (auto e = reader.next(); e.kind != xml::EventKind::Eof && e.kind != xml::EventKind::Error;
       e = reader.next()) {
    if (e.kind != xml::EventKind::Start && e.kind != xml::EventKind::Empty) continue;
    const auto v = velmora_zipxml::xml_utils::get_attr(e.tag, "showMasterSp");
    return !(v == std::optional<std::string>("0") || v == std::optional<std::string>("false"));
  }
  return true;
}

void keep_pictures(velmora_model::slides::Slide part, PartDesign& design) {
  for (auto& el : part.elements) {
    if (el.kind == velmora_model::slides::SlideElementKind::image && el.image_data_url) {
      design.pictures.push_back(std::move(el));
    }
  }
}

bool is_title(std::string_view type) { return type == "title" || type == "ctrTitle"; }
bool is_field(std::string_view type) { return type == "dt" || type == "ftr" || type == "sldNum" || type == "hdr"; }

// The master placeholder a type falls back to: titles to the title, fields to themselves,
// everything else to the body.
std::string_view master_type(std::string_view type) {
  if (is_title(type)) return "title";
  if (is_field(type)) return type;
  return "body";
}

ColourMap prescan_colour_map(std::string_view text) {
  xml::XmlReader reader(text);
  for (xml::Event e = reader.next(); e.kind != xml::EventKind::Eof && e.kind != xml::EventKind::Error;
       e = reader.next()) {
    if ((e.kind == xml::EventKind::Empty || e.kind == xml::EventKind::Start) && e.tag.local_name() == "clrMap") {
      return colour_map_of(e.tag);
    }
  }
  return default_colour_map();
}

std::optional<std::string> resolve(const Inheritance& inh, std::string_view name) {
  ColourBuilder b;
  const std::string attrs = " val=\"" + std::string(name) + "\"";
  b.start(xml::Tag{"a:schemeClr", attrs}, inh.theme ? &inh.theme->colours : nullptr, inh.colour_map());
  return b.finish();
}

}  // namespace

void TextProps::inherit(const TextProps& from) {
  if (!size_pt) size_pt = from.size_pt;
  if (!bold) bold = from.bold;
  if (!italic) italic = from.italic;
  if (!align) align = from.align;
  if (!colour) colour = from.colour;
  if (!font) font = from.font;
  if (!caps) caps = from.caps;
  if (!underline) underline = from.underline;
  if (!space_before_pt && !space_before_share) {
    space_before_pt = from.space_before_pt;
    space_before_share = from.space_before_share;
  }
  if (!space_after_pt && !space_after_share) {
    space_after_pt = from.space_after_pt;
    space_after_share = from.space_after_share;
  }
  if (!line_spacing && !line_height_pt) {
    line_spacing = from.line_spacing;
    line_height_pt = from.line_height_pt;
  }
  for (std::size_t i = 0; i < bullets.size(); ++i) {
    if (!bullets[i]) bullets[i] = from.bullets[i];
    if (!margins[i]) margins[i] = from.margins[i];
    if (!indents[i]) indents[i] = from.indents[i];
  }
}

const PlaceholderDesign* Inheritance::layout_placeholder(std::string_view type,
                                                         const std::optional<std::string>& idx) const {
  if (!layout) return nullptr;
  if (idx) {
    for (const auto& p : layout->placeholders) {
      if (p.idx == idx) return &p;
    }
  }
  for (const auto& p : layout->placeholders) {
    if (p.type == type || (is_title(p.type) && is_title(type))) return &p;
  }
  return nullptr;
}

const PlaceholderDesign* Inheritance::master_placeholder(std::string_view type) const {
  if (!master) return nullptr;
  const std::string_view want = master_type(type);
  for (const auto& p : master->placeholders) {
    if (master_type(p.type) == want) return &p;
  }
  return nullptr;
}

TextProps Inheritance::base_style(std::optional<std::string_view> type) const {
  if (!master) return {};
  if (!type || is_field(*type)) return master->other_style;
  return is_title(*type) ? master->title_style : master->body_style;
}

std::optional<std::string> font_list(std::string_view typeface, const ThemePart* theme) {
  std::string face(typeface);
  if (face.starts_with("+mj-") || face.starts_with("+mn-")) {
    if (!theme) return std::nullopt;
    face = face.starts_with("+mj-") ? theme->major_font : theme->minor_font;
  }
  if (face.empty()) return std::nullopt;
  return face + ", sans-serif";
}

std::string folder_of(std::string_view part) {
  const std::size_t slash = part.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(part.substr(0, slash));
}

std::string rels_path_of(std::string_view part) {
  const std::size_t slash = part.rfind('/');
  const std::string_view folder = slash == std::string_view::npos ? std::string_view() : part.substr(0, slash + 1);
  const std::string_view file = slash == std::string_view::npos ? part : part.substr(slash + 1);
  return std::string(folder) + "_rels/" + std::string(file) + ".rels";
}

std::optional<std::string> related_part(const rels::RelationshipMap& rels, std::string_view kind,
                                        std::string_view folder) {
  // The smallest id of the kind, so that the choice does not depend on the map's order.
  const rels::Relationship* best = nullptr;
  const std::string* best_id = nullptr;
  for (const auto& [id, rel] : rels) {
    if (!rel.rel_type.ends_with("/" + std::string(kind)) || rel.target_mode == std::optional<std::string>("External")) {
      continue;
    }
    if (!best_id || id < *best_id) {
      best_id = &id;
      best = &rel;
    }
  }
  if (!best) return std::nullopt;
  return rels::resolve_rel_path(folder, best->target);
}

void DesignCache::note_targets(const rels::RelationshipMap& rels, std::string_view folder) {
  for (const auto& [id, rel] : rels) {
    if (rel.target_mode != std::optional<std::string>("External")) referenced_.insert(rels::resolve_rel_path(folder, rel.target));
  }
}

const ThemePart* DesignCache::theme(const std::string& path) {
  auto [it, fresh] = themes_.try_emplace(path);
  if (fresh) {
    it->second = std::make_unique<ThemePart>();
    auto text = archive_.get_utf8(path);
    if (text.ok() && text.value()) *it->second = parse_theme_xml(*text.value());
  }
  return it->second.get();
}

const PartDesign* DesignCache::master(const std::string& path, const ThemePart** theme_out) {
  auto [it, fresh] = masters_.try_emplace(path);
  if (fresh) {
    it->second = std::make_unique<PartDesign>();
    auto text = archive_.get_utf8(path);
    if (text.ok() && text.value()) {
      auto rels_text = archive_.get_utf8(rels_path_of(path));
      const rels::RelationshipMap rels =
          rels_text.ok() && rels_text.value() ? rels::parse_rels(*rels_text.value()) : rels::RelationshipMap{};
      const std::string folder = folder_of(path);
      note_targets(rels, folder);
      const ThemePart* t = nullptr;
      if (auto theme_path = related_part(rels, "theme", folder)) {
        master_theme_[path] = *theme_path;
        t = theme(*theme_path);
      }
      PartDesign* design = it->second.get();
      design->colour_map = prescan_colour_map(*text.value());
      // The master reads its own colours through its own mapping; its placeholders are not
      // yet known while it is read, so it inherits nothing else.
      PartDesign scratch;
      scratch.colour_map = design->colour_map;
      const Inheritance inh{nullptr, &scratch, t};
      keep_pictures(read_part(*text.value(), 0, {}, rels, folder, &archive_, nullptr, &inh, design), *design);
    }
  }
  if (theme_out) {
    auto t = master_theme_.find(path);
    *theme_out = t == master_theme_.end() ? nullptr : themes_.at(t->second).get();
  }
  return it->second.get();
}

const PartDesign* DesignCache::layout(const std::string& path) {
  auto [it, fresh] = layouts_.try_emplace(path);
  if (!fresh) return it->second.get();
  it->second = std::make_unique<PartDesign>();
  PartDesign* design = it->second.get();
  auto text = archive_.get_utf8(path);
  if (!text.ok() || !text.value()) return design;
  auto rels_text = archive_.get_utf8(rels_path_of(path));
  const rels::RelationshipMap rels =
      rels_text.ok() && rels_text.value() ? rels::parse_rels(*rels_text.value()) : rels::RelationshipMap{};
  const std::string folder = folder_of(path);
  note_targets(rels, folder);
  Inheritance inh;
  if (auto master_path = related_part(rels, "slideMaster", folder)) {
    design->master_path = *master_path;
    // A layout named as its own master, or a master that is another layout, is no master.
    if (*master_path != path && !layouts_.contains(*master_path)) inh.master = master(*master_path, &inh.theme);
  }
  keep_pictures(read_part(*text.value(), 0, {}, rels, folder, &archive_, nullptr, &inh, design), *design);
  design->shows_master_shapes = shows_master_shapes(*text.value());
  return design;
}

Inheritance DesignCache::for_master(const std::string& master_path) {
  Inheritance inh;
  inh.master = master(master_path, &inh.theme);
  return inh;
}

Inheritance DesignCache::for_layout(const std::string& layout_path) {
  Inheritance inh;
  inh.layout = layout(layout_path);
  if (!inh.layout->master_path.empty() && masters_.contains(inh.layout->master_path)) {
    inh.master = master(inh.layout->master_path, &inh.theme);
  }
  return inh;
}

const TableStyles* DesignCache::table_styles() {
  if (!table_styles_) {
    auto text = archive_.get_utf8("ppt/tableStyles.xml");
    if (text.ok() && text.value()) table_styles_text_ = std::move(*text.value());
    table_styles_ = parse_table_styles(table_styles_text_);
  }
  return &*table_styles_;
}

Inheritance DesignCache::for_part(const rels::RelationshipMap& rels, std::string_view folder) {
  if (auto layout_path = related_part(rels, "slideLayout", folder)) return for_layout(*layout_path);
  return {};
}

velmora_model::slides::Slide read_foreign_slide(std::string_view xml, std::size_t position, std::string notes,
                                                const rels::RelationshipMap& rels, std::string_view folder,
                                                const velmora_zipxml::SafeZipArchive& archive,
                                                SlideReadContext* context, DesignCache& designs,
                                                const std::optional<std::string>& first_master,
                                                const SlideTheme& theme, SlideOutline* outline) {
  Inheritance inherit;
  const std::optional<std::string> layout_path = related_part(rels, "slideLayout", folder);
  if (layout_path) inherit = designs.for_layout(*layout_path);
  if (!inherit.master && first_master) inherit = designs.for_master(*first_master);
  inherit.table_styles = designs.table_styles();
  velmora_model::slides::Slide slide =
      read_part(xml, position, std::move(notes), rels, folder, &archive, context, &inherit, nullptr, outline);
  if (!slide.background) {
    const std::optional<std::string>* inherited = nullptr;
    if (inherit.layout && inherit.layout->background) {
      inherited = &inherit.layout->background;
    } else if (inherit.master && inherit.master->background) {
      inherited = &inherit.master->background;
    }
    if (inherited && **inherited != theme.background) {
      if (context) {
        ReadBudget b{context->budget_used};
        if (!b.take((*inherited)->size())) context->budget_spent = true;
        context->budget_used = b.used;
      }
      slide.background = **inherited;
    }
  }
  // The master's pictures, then the layout's, beneath the slide's own elements; they follow the
  // slide's so that the outline's places stay.
  if (shows_master_shapes(xml)) {
    std::vector<const velmora_model::slides::SlideElement*> design;
    if (inherit.master && (!inherit.layout || inherit.layout->shows_master_shapes)) {
      for (const auto& el : inherit.master->pictures) design.push_back(&el);
    }
    if (inherit.layout) {
      for (const auto& el : inherit.layout->pictures) design.push_back(&el);
    }
    for (std::size_t k = 0; k < design.size(); ++k) {
      if (context) {
        ReadBudget b{context->budget_used};
        if (!b.take(design[k]->image_data_url->size() + sizeof(*design[k]))) context->budget_spent = true;
        context->budget_used = b.used;
        if (context->budget_spent) break;
      }
      velmora_model::slides::SlideElement el = *design[k];
      el.id = std::string(velmora_model::slides::kDesignElementPrefix) + std::to_string(position + 1) + "-" +
              std::to_string(k + 1);
      el.z_index = static_cast<std::int32_t>(k) - static_cast<std::int32_t>(design.size());
      slide.elements.push_back(std::move(el));
    }
  }
  // The layout travels with the slide, so that a save relates it to the same one.
  if (layout_path && inherit.layout) slide.layout = *layout_path;
  return slide;
}

SlideTheme DesignCache::slide_theme(const Inheritance& inh) {
  SlideTheme t = SlideTheme::deep_sea();
  if (!inh.theme) return t;
  if (!inh.theme->name.empty()) t.name = inh.theme->name;
  const std::pair<const char*, std::string*> colours[] = {{"bg1", &t.background},   {"bg2", &t.surface},
                                                          {"accent1", &t.primary},  {"accent2", &t.accent},
                                                          {"tx1", &t.text_primary}, {"tx2", &t.text_muted}};
  for (const auto& [name, field] : colours) {
    if (auto c = resolve(inh, name)) *field = std::move(*c);
  }
  if (inh.master && inh.master->background && inh.master->background->starts_with("#")) {
    t.background = *inh.master->background;
  }
  if (auto f = font_list(inh.theme->major_font, inh.theme)) t.font_heading = std::move(*f);
  if (auto f = font_list(inh.theme->minor_font, inh.theme)) t.font_body = std::move(*f);
  return t;
}

}  // namespace velmora_ooxml::pptx::detail
