// Which slides of another program's deck go back as the file had them. Each slide of the deck
// that still carries the id the reader gave it is read again from its kept part, the same way
// the reader read it; where the two agree the file's part is written back (connectors' ends,
// groups, effects and shapes the deck cannot hold stay), and where only some shapes agree those
// shapes are written back among the slide's new ones.
#include <charconv>
#include <map>

#include "pptx/pptx_design.h"
#include "pptx/pptx_shared.h"
#include "pptx/pptx_write_foreign.h"
#include "velmora/zipxml/xml_reader.h"

namespace velmora_ooxml::pptx::detail {
namespace {

namespace xml = velmora_zipxml::xml;
using velmora_model::slides::Presentation;
using velmora_model::slides::Slide;
using velmora_model::slides::ShapeKind;
using velmora_model::slides::SlideElement;

constexpr std::size_t kNone = SIZE_MAX;

// The file's slide the reader numbered n gets the id "slide-n"; other ids belong to new slides.
std::optional<std::size_t> original_index(std::string_view id) {
  if (!id.starts_with("slide-")) return std::nullopt;
  id.remove_prefix(6);
  std::size_t n = 0;
  auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), n);
  if (ec != std::errc() || end != id.data() + id.size() || n == 0) return std::nullopt;
  return n - 1;
}

// An element as read again, its picture only named (an empty data URL), against the deck's:
// the picture itself goes back from the deck, so a picture swapped for another still counts.
bool same_element(const SlideElement& deck, const SlideElement& read) {
  auto key = [](const SlideElement& e) {
    return std::tie(e.id, e.kind, e.x_pt, e.y_pt, e.width_pt, e.height_pt, e.rotation_deg, e.z_index, e.text, e.shape,
                    e.table, e.chart, e.style, e.paragraphs, e.table_look, e.cell_vertical_align, e.table_cells, e.text_marks,
                    e.group, e.crop);
  };
  if (key(deck) != key(read)) return false;
  if (read.image_data_url && read.image_data_url->empty()) return deck.image_data_url.has_value();
  return deck.image_data_url == read.image_data_url;
}

// The slide's own settings, notes aside (the writer makes notes pages anew).
bool same_settings(const Slide& deck, const Slide& read) {
  if (deck.id != read.id || deck.title != read.title || deck.layout != read.layout ||
      deck.transition != read.transition || deck.hidden != read.hidden) {
    return false;
  }
  if (read.background && read.background->empty()) return deck.background && background_picture(*deck.background);
  return deck.background == read.background;
}

// The relationship ids a piece names (in any attribute with a prefix) and the shape ids it uses.
void scan_piece(std::string_view text, const rels::RelationshipMap& rels, std::set<std::string>* rel_ids,
                std::set<std::string>* shape_ids) {
  xml::XmlReader reader(text);
  for (xml::Event e = reader.next(); e.kind != xml::EventKind::Eof && e.kind != xml::EventKind::Error;
       e = reader.next()) {
    if (e.kind != xml::EventKind::Start && e.kind != xml::EventKind::Empty) continue;
    const bool shape = e.tag.local_name() == "cNvPr";
    for (const auto& a : e.tag.attributes()) {
      if (shape && a.name == "id" && shape_ids) shape_ids->insert(std::string(a.raw_value));
      if (a.name.find(':') == std::string_view::npos || a.name.starts_with("xmlns")) continue;
      if (rel_ids && rels.contains(std::string(a.raw_value))) rel_ids->insert(std::string(a.raw_value));
    }
  }
}

// Pieces go among shapes written here only when the file binds the three prefixes as we do.
bool namespaces_agree(std::string_view root_attrs) {
  static constexpr std::pair<std::string_view, std::string_view> kOurs[] = {
      {"xmlns:p", "http://schemas.openxmlformats.org/presentationml/2006/main"},
      {"xmlns:a", "http://schemas.openxmlformats.org/drawingml/2006/main"},
      {"xmlns:r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships"}};
  for (const auto& a : xml::Tag{"p:sld", root_attrs}.attributes()) {
    for (const auto& [name, uri] : kOurs) {
      if (a.name == name && a.raw_value != uri) return false;
    }
  }
  return true;
}

// The arrowheads of a single line shape or connector, from its text.
KeptLine line_look(std::string_view piece) {
  KeptLine out;
  xml::XmlReader reader(piece);
  std::vector<std::string_view> open;  // local names from the shape down
  for (xml::Event e = reader.next(); e.kind != xml::EventKind::Eof && e.kind != xml::EventKind::Error;
       e = reader.next()) {
    if (e.kind == xml::EventKind::End) {
      if (!open.empty()) open.pop_back();
      continue;
    }
    if (e.kind != xml::EventKind::Start && e.kind != xml::EventKind::Empty) continue;
    const std::string_view name = e.tag.local_name();
    if (open.empty() && name != "sp" && name != "cxnSp") return {};
    if (open.size() == 3 && open[1] == "spPr" && open[2] == "ln" && (name == "headEnd" || name == "tailEnd")) {
      out.ends += "<a:" + std::string(name);
      for (const auto& a : e.tag.attributes()) {
        if (a.name.find(':') != std::string_view::npos || a.malformed || a.repeated) continue;
        out.ends += " " + std::string(a.name) + "=\"" + std::string(a.raw_value) + "\"";
      }
      out.ends += "/>";
    }
    if (e.kind == xml::EventKind::Start) open.push_back(name);
  }
  return out;
}

struct Reread {
  Slide slide;
  SlideOutline outline;
  rels::RelationshipMap rels;
  std::string folder;
  std::string_view xml;
  std::vector<std::size_t> match;  // per element of the deck's slide: the element read again, or kNone
  std::vector<bool> equal;
  // Picture parts and the pictures the deck now holds for them; nothing where two differ.
  std::map<std::string, std::optional<std::string_view>> media;
};

}  // namespace

void ForeignDesign::claim_chart_part(const std::string& path) {
  for (KeptChart& k : charts_) {
    if (k.path == path) k.claimed = true;
  }
}

const KeptSlide* ForeignDesign::kept(std::size_t position) const {
  return position < kept_.size() && kept_[position] ? &*kept_[position] : nullptr;
}

void ForeignDesign::plan(const Presentation& deck) {
  kept_.assign(deck.slides.size(), std::nullopt);
  std::vector<std::size_t> original_of(deck.slides.size(), kNone);
  std::map<std::string, std::size_t> number_now;  // the file's slide part -> its number in the deck
  std::vector<bool> taken(originals_.size());
  for (std::size_t i = 0; i < deck.slides.size(); ++i) {
    const auto k = original_index(deck.slides[i].id);
    if (!k || *k >= originals_.size() || taken[*k]) continue;
    taken[*k] = true;
    original_of[i] = *k;
    number_now.emplace(originals_[*k], i + 1);
  }

  std::vector<std::optional<Reread>> reads(deck.slides.size());
  std::map<std::string, std::string_view> deck_media;  // any slide's picture, for parts shared by slides
  for (std::size_t i = 0; i < deck.slides.size(); ++i) {
    if (original_of[i] == kNone) continue;
    const std::string& path = originals_[original_of[i]];
    auto text = archive_->get_utf8_view(path);
    if (!text.ok() || !text.value()) continue;
    Reread r;
    r.xml = *text.value();
    r.folder = folder_of(path);
    auto rels_text = archive_->get_utf8_view("ppt/slides/_rels/" + path.substr(path.rfind('/') + 1) + ".rels");
    if (rels_text.ok() && rels_text.value()) r.rels = rels::parse_rels(*rels_text.value());
    SlideReadContext context;
    context.keep_charts = true;
    context.picture_paths_only = true;
    r.slide = read_foreign_slide(r.xml, original_of[i], {}, r.rels, r.folder, *archive_, &context, *designs_,
                                 first_master_, read_theme_, &r.outline);
    if (context.budget_spent) continue;

    const Slide& now = deck.slides[i];
    std::map<std::string_view, std::size_t> by_id;
    for (std::size_t e = 0; e < r.slide.elements.size(); ++e) by_id.emplace(r.slide.elements[e].id, e);
    std::vector<std::size_t> deck_index(r.slide.elements.size(), kNone);
    r.match.assign(now.elements.size(), kNone);
    r.equal.assign(now.elements.size(), false);
    for (std::size_t j = 0; j < now.elements.size(); ++j) {
      auto it = by_id.find(now.elements[j].id);
      if (it == by_id.end() || deck_index[it->second] != kNone) continue;
      deck_index[it->second] = j;
      r.match[j] = it->second;
      r.equal[j] = same_element(now.elements[j], r.slide.elements[it->second]);
    }
    for (const auto& use : context.uses) {
      std::optional<std::string_view> url;
      if (use.element) {
        const std::size_t j = *use.element < deck_index.size() ? deck_index[*use.element] : kNone;
        if (j != kNone && r.equal[j] && now.elements[j].image_data_url) url = *now.elements[j].image_data_url;
      } else if (now.background) {
        url = background_picture(*now.background);
      }
      if (!url) continue;
      auto [it, fresh] = r.media.emplace(use.path, url);
      if (!fresh && it->second != url) it->second.reset();
      deck_media.emplace(use.path, *url);
    }
    reads[i] = std::move(r);
  }

  for (std::size_t i = 0; i < deck.slides.size(); ++i) {
    if (!reads[i]) continue;
    Reread& r = *reads[i];
    const Slide& now = deck.slides[i];
    // Each relationship of the file's slide: kept (with where it points now), or lost.
    std::map<std::string, std::optional<KeptRelationship>> resolved;
    std::map<std::string, std::string> chart_of;
    for (const auto& [id, rel] : r.rels) {
      KeptRelationship k{id, rel.rel_type, rel.target_mode, {}, {}, 0};
      if (rel.target_mode == std::optional<std::string>("External")) {
        k.target = rel.target;
        resolved.emplace(id, std::move(k));
        continue;
      }
      if (rel.rel_type.ends_with("/notesSlide")) continue;  // neither kept nor needed
      const std::string path = rels::resolve_rel_path(r.folder, rel.target);
      std::optional<KeptRelationship> out;
      if (auto n = number_now.find(path); n != number_now.end()) {
        k.slide = n->second;
        out = std::move(k);
      } else if (std::find(originals_.begin(), originals_.end(), path) != originals_.end()) {
        // A slide no longer in the deck.
      } else if (auto m = r.media.find(path); m != r.media.end()) {
        if (m->second) {
          k.data_url = *m->second;
          out = std::move(k);
        }
      } else if (parts_.contains(path)) {
        k.target = from_slides(path);
        if (is_chart_part(path)) chart_of.emplace(id, path);
        out = std::move(k);
      } else if (auto d = deck_media.find(path); d != deck_media.end()) {
        k.data_url = d->second;
        out = std::move(k);
      }
      resolved.emplace(id, std::move(out));
    }

    KeptSlide kept;
    kept.xml = r.xml;
    auto keep = [&](const std::string& id) {
      kept.rels.push_back(*resolved.at(id));
      if (auto c = chart_of.find(id); c != chart_of.end()) claim_chart_part(c->second);
    };
    bool whole = same_settings(now, r.slide) && now.elements.size() == r.slide.elements.size() &&
                 (now.background || deck.theme.background == read_theme_.background);
    for (std::size_t j = 0; whole && j < now.elements.size(); ++j) whole = r.match[j] == j && r.equal[j];
    for (const auto& [id, to] : resolved) whole = whole && to.has_value();
    if (whole) {
      kept.whole = true;
      for (const auto& [id, to] : resolved) keep(id);
      kept_[i] = std::move(kept);
      continue;
    }
    std::vector<std::size_t> piece_of(r.slide.elements.size(), kNone);
    for (std::size_t f = 0; f < r.outline.pieces.size(); ++f) {
      const auto& p = r.outline.pieces[f];
      for (std::size_t e = p.first; e < p.first + p.count && e < piece_of.size(); ++e) piece_of[e] = f;
    }
    // A line the user changed keeps its arrowheads, which the deck does not hold.
    for (std::size_t j = 0; j < now.elements.size(); ++j) {
      if (r.match[j] == kNone || r.equal[j] || now.elements[j].shape != ShapeKind::line) continue;
      const std::size_t f = piece_of[r.match[j]];
      if (f == kNone || r.outline.pieces[f].count != 1) continue;
      const auto& p = r.outline.pieces[f];
      KeptLine line = line_look(r.xml.substr(p.begin, p.end - p.begin));
      if (!line.ends.empty()) kept.lines.emplace(j, std::move(line));
    }
    const bool any_line = !kept.lines.empty();
    kept.piece_at.assign(now.elements.size(), KeptSlide::kAnew);
    // In part: pieces over the same layout, whose elements the deck holds unchanged and in a row.
    if (now.layout != r.slide.layout || !namespaces_agree(r.outline.root_attrs)) {
      if (any_line) kept_[i] = std::move(kept);
      continue;
    }
    std::vector<std::size_t> deck_index(r.slide.elements.size(), kNone);
    for (std::size_t j = 0; j < r.match.size(); ++j) {
      if (r.match[j] != kNone) deck_index[r.match[j]] = j;
    }
    std::set<std::string> named;
    bool any = false;
    for (std::size_t f = 0; f < r.outline.pieces.size(); ++f) {
      const auto& p = r.outline.pieces[f];
      const std::string_view text = r.xml.substr(p.begin, p.end - p.begin);
      std::set<std::string> ids;
      scan_piece(text, r.rels, &ids, nullptr);
      bool ok = true;
      for (const std::string& id : ids) ok = ok && resolved.contains(id) && resolved.at(id).has_value();
      if (!ok) continue;
      if (p.count == 0) {
        // Before the first element of the deck's slide that the file had after it.
        std::size_t at = now.elements.size();
        for (std::size_t j = 0; j < now.elements.size(); ++j) {
          if (r.match[j] != kNone && piece_of[r.match[j]] != kNone && piece_of[r.match[j]] > f) {
            at = j;
            break;
          }
        }
        kept.loose.emplace_back(at, f);
      } else {
        const std::size_t j0 = deck_index[p.first];
        if (j0 == kNone || j0 + p.count > now.elements.size()) continue;
        for (std::size_t t = 0; ok && t < p.count; ++t) ok = r.match[j0 + t] == p.first + t && r.equal[j0 + t];
        if (!ok) continue;
        kept.piece_at[j0] = f;
        for (std::size_t t = 1; t < p.count; ++t) kept.piece_at[j0 + t] = KeptSlide::kHeld;
      }
      any = true;
      named.insert(ids.begin(), ids.end());
      scan_piece(text, r.rels, nullptr, &kept.shape_ids);
    }
    if (!any) {
      if (any_line) kept_[i] = std::move(kept);
      continue;
    }
    std::sort(kept.loose.begin(), kept.loose.end());
    for (const std::string& id : named) keep(id);
    kept.root_attrs = r.outline.root_attrs;
    kept.pieces = std::move(r.outline.pieces);
    kept_[i] = std::move(kept);
  }
}

}  // namespace velmora_ooxml::pptx::detail
