// The package of a deck from another program, rebuilt around new slides.
#include "pptx/pptx_write_foreign.h"

#include <algorithm>

#include "pptx/pptx_presentation_part.h"
#include "velmora/json/base64.h"
#include "velmora/ooxml/pptx_reader.h"
#include "velmora/zipxml/xml_reader.h"
#include "velmora/zipxml/xml_utils.h"
#include "velmora/zipxml/zip_builder.h"

namespace velmora_ooxml::pptx::detail {
namespace {

namespace xml = velmora_zipxml::xml;
using velmora_model::common::PassthroughPart;
using velmora_model::slides::Presentation;
using velmora_model::slides::Slide;
using velmora_model::slides::SlideChartData;
using velmora_model::slides::SlideTheme;
using velmora_zipxml::xml_utils::get_attr;
using velmora_zipxml::xml_utils::xml_escape;

// Marks the extension that holds this program's deck settings. presentation_xml both searches for
// it and writes it, so a second save replaces the block instead of adding another.
constexpr std::string_view kDeckExtUri = "{VELMORA-DECK-V1}";

std::optional<std::string> decode(const PassthroughPart& part) {
  auto bytes = velmora_json::base64_decode(part.content_base64);
  if (!bytes.ok()) return std::nullopt;
  return std::move(bytes.value());
}

// Numbers in names sort by value, so that slideLayout2 comes before slideLayout10.
bool natural_less(std::string_view a, std::string_view b) {
  // Length is compared before text, so "rId9" precedes "rId10". Names with unlike stems are
  // ordered by length as well, "zz" before "abc".
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

// Byte offsets into the presentation text. An unset begin means the element was not met; a set
// begin with an unset end means its close has not been seen, which found() does not tell apart, so
// callers test end too.
struct Range {
  std::size_t begin = std::string::npos, end = std::string::npos;
  bool found() const { return begin != std::string::npos; }
};

}  // namespace

bool is_chart_part(std::string_view path) {
  // 11 is the length of "ppt/charts/"; a further slash means a subfolder such as _rels. Other XML
  // directly in the folder passes too, and from() keeps it as a chart only if parse_chart_xml can
  // read it.
  return path.starts_with("ppt/charts/") && path.find('/', 11) == std::string_view::npos && path.ends_with(".xml");
}

std::string from_slides(std::string_view path) {
  // Gives a relationship target as seen from a part in ppt/slides: "ppt/media/a.png" becomes
  // "../media/a.png", and a path outside ppt becomes absolute with a leading slash.
  return path.starts_with("ppt/") ? "../" + std::string(path.substr(4)) : "/" + std::string(path);
}

// Gives null when the deck carries no presentation part, when that part does not decode, or when
// not even an empty archive can be opened. The presentation and its relationships are read first
// because they tell which passthrough parts are the file's slides.
std::unique_ptr<ForeignDesign> ForeignDesign::from(const Presentation& deck) {
  const PassthroughPart* presentation = nullptr;
  for (const auto& p : deck.passthrough) {
    if (p.path == "ppt/presentation.xml") presentation = &p;
  }
  if (!presentation) return nullptr;
  std::unique_ptr<ForeignDesign> out(new ForeignDesign());
  auto text = decode(*presentation);
  if (!text) return nullptr;
  out->presentation_ = std::move(*text);

  for (const auto& p : deck.passthrough) {
    if (p.path == "ppt/_rels/presentation.xml.rels") {
      if (auto bytes = decode(p)) out->presentation_rels_ = std::move(*bytes);
    }
  }
  const rels::RelationshipMap rels = rels::parse_rels(out->presentation_rels_);
  const PresentationPart part = parse_presentation_xml(out->presentation_);
  out->originals_ = slide_paths(part, rels);
  out->first_master_ = first_master(part, rels);
  const std::set<std::string> originals(out->originals_.begin(), out->originals_.end());

  // The archive the slides are read again from: the design, the file's slides and charts.
  velmora_zipxml::ZipBuilder design;
  bool design_ok = true;
  for (const auto& p : deck.passthrough) {
    // Recorded for each part, even one that is not decoded below, since presentation_rels uses
    // this set to decide whether a relationship's target still exists.
    out->parts_.insert(p.path);
    const bool design_part = p.path.starts_with("ppt/slideLayouts/") || p.path.starts_with("ppt/slideMasters/") ||
                             p.path.starts_with("ppt/theme/") || p.path.starts_with("ppt/media/") ||
                             p.path == "ppt/tableStyles.xml";
    const bool slide_part = originals.contains(p.path) ||
                            (p.path.ends_with(".rels") && p.path.starts_with("ppt/slides/_rels/"));
    if (p.path == "[Content_Types].xml" || design_part || slide_part || is_chart_part(p.path)) {
      auto bytes = decode(p);
      if (!bytes) continue;
      if (p.path == "[Content_Types].xml") {
        // Kept as text for content_types() to merge from, and not added to the archive.
        out->content_types_ = std::move(*bytes);
        continue;
      }
      if (is_chart_part(p.path)) {
        if (auto chart = parse_chart_xml(*bytes)) out->charts_.push_back({p.path, std::move(*chart)});
      } else if (p.path.starts_with("ppt/slideLayouts/") && !p.path.starts_with("ppt/slideLayouts/_rels/")) {
        out->layouts_.push_back(p.path);
        // A blank layout suits slides made in the editor.
        if (out->default_layout_.empty() && bytes->substr(0, 2000).find("type=\"blank\"") != std::string::npos) {
          out->default_layout_ = p.path;
        }
      }
      // One refused part gives up the whole design archive, and the empty one below takes its
      // place.
      if (!design.add_bytes(p.path, std::move(*bytes)).ok()) design_ok = false;
    }
  }
  std::sort(out->layouts_.begin(), out->layouts_.end(), natural_less);
  // Without a blank layout the first in natural order serves: slideLayout2.xml is chosen over
  // slideLayout10.xml whichever came first in the file.
  if (out->default_layout_.empty() && !out->layouts_.empty()) out->default_layout_ = out->layouts_.front();
  if (design_ok) {
    auto bytes = std::move(design).finish();
    if (bytes.ok()) {
      auto archive = velmora_zipxml::SafeZipArchive::from_bytes_with_limits(bytes.value(), velmora_zipxml::ZipLimits{});
      if (archive.ok()) out->archive_ = std::make_unique<velmora_zipxml::SafeZipArchive>(std::move(archive.value()));
    }
  }
  // The design cache below needs an archive to work from, so an empty one stands in when the real
  // one could not be built; layouts, charts and texts gathered above are still kept.
  if (!out->archive_) {
    auto empty = velmora_zipxml::ZipBuilder().finish();
    auto archive = velmora_zipxml::SafeZipArchive::from_bytes_with_limits(empty.ok() ? empty.value() : std::string(),
                                                                          velmora_zipxml::ZipLimits{});
    if (!archive.ok()) return nullptr;
    out->archive_ = std::make_unique<velmora_zipxml::SafeZipArchive>(std::move(archive.value()));
  }
  out->designs_ = std::make_unique<DesignCache>(*out->archive_);

  if (auto notes = related_part(rels, "notesMaster", "ppt"); notes && out->parts_.contains(*notes)) {
    out->notes_master_ = from_slides(*notes);
  }
  // The theme the reader built from the first master of the slide-master list, and the one it
  // gave the deck (with the settings saved over the design).
  out->file_theme_ = out->first_master_ ? DesignCache::slide_theme(out->designs_->for_master(*out->first_master_))
                                        : SlideTheme::deep_sea();
  // A copy, so the parsed part stays as read. The file's theme goes in before the saved settings,
  // which then lie over it; with no first master the theme already in the parsed part is used.
  PresentationPart with_settings = part;
  if (out->first_master_) {
    with_settings.theme = out->file_theme_;
    if (part.has_deck_meta) apply_deck_meta(xml::Tag{"deckMeta", part.deck_meta_attrs}, with_settings);
  }
  out->read_theme_ = std::move(with_settings.theme);
  return out;
}

std::string ForeignDesign::layout_target(const Slide& slide) const {
  // A plain search, because the list is sorted by length first and not in ordinary string order. A
  // layout that is not among the file's own falls back to the default, and an empty result means
  // the file has no layouts.
  if (std::find(layouts_.begin(), layouts_.end(), slide.layout) != layouts_.end()) {
    return from_slides(slide.layout);
  }
  return default_layout_.empty() ? std::string() : from_slides(default_layout_);
}

// Tells whether the background the slide shows equals the one it would get from its layout, master
// or theme if it wrote none. The comparison is of exact text.
bool ForeignDesign::background_inherited(const Slide& slide, const SlideTheme& theme) {
  const std::string& shown = slide.background ? *slide.background : theme.background;
  std::string layout = layout_target(slide);
  if (layout.empty()) return false;
  // Undoes from_slides: "../slideLayouts/a.xml" loses its first three characters and becomes
  // "ppt/slideLayouts/a.xml". This holds because the stored layouts all lie under ppt/.
  layout = "ppt/" + layout.substr(3);
  const Inheritance inh = designs_->for_layout(layout);
  // Points at the nearest background that is set, the layout's before the master's. It is assigned
  // only after checking that the optional holds a value, which the double dereference below relies
  // on.
  const std::optional<std::string>* inherited = nullptr;
  if (inh.layout && inh.layout->background) {
    inherited = &inh.layout->background;
  } else if (inh.master && inh.master->background) {
    inherited = &inh.master->background;
  }
  if (inherited) return **inherited == shown;
  // Nothing above the slide paints: what shows is the theme's first background colour.
  return shown == file_theme_.background;
}

// Hands out the path of a chart part whose data equals this chart, once per part, so two equal
// charts on the slides take two parts. Claims must be made before kept_parts runs, since it drops
// the unclaimed ones.
std::optional<std::string> ForeignDesign::claim_chart(const SlideChartData& chart) {
  for (KeptChart& k : charts_) {
    if (!k.claimed && k.data == chart) {
      k.claimed = true;
      return k.path;
    }
  }
  return std::nullopt;
}

// Notes byte ranges in one pass over the original text, then splices in the new slide list, size,
// notes master and settings, so that what lies outside those ranges keeps its original bytes.
// `deck_meta` is inserted as ready XML.
std::string ForeignDesign::presentation_xml(std::size_t slide_count, std::int64_t cx, std::int64_t cy,
                                            std::string_view deck_meta, std::string_view notes_master_id) const {
  const std::string& src = presentation_;
  std::string prefix;  // of the presentation vocabulary in this part ("p:" or none)
  Range root, slide_list, size, ext_list, our_ext, after_lists;
  std::size_t depth = 0;
  xml::XmlReader reader(src);
  for (;;) {
    // Taken before next(), so begin and end enclose exactly the event's own text.
    const std::size_t begin = reader.position();
    const xml::Event e = reader.next();
    if (e.kind == xml::EventKind::Eof || e.kind == xml::EventKind::Error) break;
    const std::size_t end = reader.position();
    const std::string_view name = e.tag.local_name();
    if (e.kind == xml::EventKind::Start || e.kind == xml::EventKind::Empty) {
      if (depth == 0 && name == "presentation") {
        root = {begin, end};
        const std::string_view q = e.tag.name;
        // "p:presentation" less the 12 letters of the local name leaves "p:"; an unprefixed root
        // leaves nothing. New elements carry the same prefix so that they fall in the same
        // vocabulary.
        prefix = std::string(q.substr(0, q.size() - name.size()));
      } else if (depth == 1) {
        if (name == "sldIdLst") slide_list.begin = begin;
        if (name == "sldSz") size = {begin, end};
        if (name == "extLst") ext_list.begin = begin;
        // A self-closed element brings no end event, so its end is recorded here; the branch for
        // end events does the same for the long form.
        if (e.kind == xml::EventKind::Empty) {
          if (name == "sldIdLst") slide_list.end = end;
          if (name == "sldMasterIdLst" || name == "notesMasterIdLst" || name == "handoutMasterIdLst") {
            // Overwritten by each of the three lists, so it ends up just past the last one, which
            // is where a missing slide list has to go.
            after_lists.begin = end;
          }
        }
      } else if (depth == 2 && ext_list.found() && name == "ext" &&
                 get_attr(e.tag, "uri") == std::optional<std::string>(kDeckExtUri)) {
        our_ext.begin = begin;
      }
      if (e.kind == xml::EventKind::Start) ++depth;
    } else if (e.kind == xml::EventKind::End) {
      // Lowered before the tests, so depth is now that of the parent: 1 means a child of the root
      // has just closed.
      if (depth > 0) --depth;
      if (depth == 1) {
        if (name == "sldIdLst") slide_list.end = end;
        if (name == "sldMasterIdLst" || name == "notesMasterIdLst" || name == "handoutMasterIdLst") {
          after_lists.begin = end;
        }
        if (name == "extLst") ext_list.end = begin;  // where its content ends
      } else if (depth == 2 && our_ext.found() && our_ext.end == std::string::npos && name == "ext") {
        our_ext.end = end;
      } else if (depth == 0 && name == "presentation") {
        // Moves from the end of the opening tag to the start of the closing one, making root.end
        // the place to append a last child.
        root.end = begin;
      }
    }
  }
  // Without a complete root there is no sure place to edit, so the text is returned unchanged.
  if (!root.found() || root.end == std::string::npos) return src;

  const std::string p = prefix;
  std::string slide_ids;
  for (std::size_t i = 0; i < slide_count; ++i) {
    // Slide ids start at 256, the lowest the format allows. Three slides get 256 to 258 with
    // rIdSlide1 to rIdSlide3, and the relationships passed to presentation_rels must use those
    // same names.
    slide_ids += "<" + p + "sldId id=\"" + std::to_string(256 + i) + "\" r:id=\"rIdSlide" + std::to_string(i + 1) + "\"/>";
  }
  // The r prefix is declared on the list itself, so r:id is bound whatever prefix the original
  // root chose.
  const std::string list = "<" + p + "sldIdLst xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">" +
                           slide_ids + "</" + p + "sldIdLst>";
  const std::string sld_sz = "<" + p + "sldSz cx=\"" + std::to_string(cx) + "\" cy=\"" + std::to_string(cy) + "\"/>";
  // Edits as (begin, end, text), applied from the back so that earlier offsets hold.
  std::vector<std::tuple<std::size_t, std::size_t, std::string>> edits;
  std::string lists = notes_master_id.empty()
                          ? std::string()
                          : "<" + p + "notesMasterIdLst><" + p + "notesMasterId xmlns:r=\"http://schemas.openxmlformats.org/"
                            "officeDocument/2006/relationships\" r:id=\"" + std::string(notes_master_id) + "\"/></" + p +
                            "notesMasterIdLst>";
  if (slide_list.found() && slide_list.end != std::string::npos) {
    // Must be queued before the notes list. When both start at the same offset, the earlier entry
    // is applied first and the later one then lands in front of it; the other way round, this
    // replacement would overwrite the inserted notes list.
    edits.emplace_back(slide_list.begin, slide_list.end, list);
    if (!lists.empty()) edits.emplace_back(after_lists.found() ? after_lists.begin : root.end,
                                           after_lists.found() ? after_lists.begin : root.end, lists);
  } else {
    const std::size_t at = after_lists.found() ? after_lists.begin : root.end;
    // One edit for both, which fixes their order: notes master list, then slide list.
    edits.emplace_back(at, at, lists + list);
  }
  if (size.found()) {
    edits.emplace_back(size.begin, size.end, sld_sz);
  }
  const std::string ext = deck_meta.empty() ? std::string()
                                            : "<" + p + "ext uri=\"" + std::string(kDeckExtUri) + "\">" +
                                                  std::string(deck_meta) + "</" + p + "ext>";
  if (our_ext.found() && our_ext.end != std::string::npos) {
    // With no settings to write, `ext` is empty and this removes the old block.
    edits.emplace_back(our_ext.begin, our_ext.end, ext);
  } else if (!ext.empty()) {
    if (ext_list.found() && ext_list.end != std::string::npos) {
      // The offset lies just before the closing tag of extLst, so the new block follows the
      // extensions already there.
      edits.emplace_back(ext_list.end, ext_list.end, ext);
    } else {
      edits.emplace_back(root.end, root.end, "<" + p + "extLst>" + ext + "</" + p + "extLst>");
    }
  }
  // Descending by start, and stable because entries with equal offsets depend on the order they
  // were queued in.
  std::stable_sort(edits.begin(), edits.end(),
                   [](const auto& a, const auto& b) { return std::get<0>(a) > std::get<0>(b); });
  std::string out = src;
  for (const auto& [b, e, t] : edits) out.replace(b, e - b, t);
  if (!size.found()) {
    // The size follows the slide list.
    const std::size_t at = out.find("</" + p + "sldIdLst>");
    // Searched for in the edited text, as the old offsets no longer apply. 11 counts "</",
    // "sldIdLst" and ">"; with the prefix "p:" the insertion point is 13 characters on.
    if (at != std::string::npos) out.insert(at + p.size() + 11, sld_sz);
  }
  return out;
}

// Carries over the original relationships except those to slides and those whose internal target
// is not in the package. `added` is appended as it is, so it must be finished XML whose ids do not
// clash with the kept ones.
std::string ForeignDesign::presentation_rels(std::string_view added) const {
  const rels::RelationshipMap rels = rels::parse_rels(presentation_rels_);
  std::vector<std::pair<std::string, const rels::Relationship*>> kept;
  for (const auto& [id, rel] : rels) {
    // The slash and the end of the text matter: a type ending in "/slideMaster" does not match and
    // is kept.
    if (rel.rel_type.ends_with("/slide")) continue;
    // A notes master or handout master no longer in the package would break the deck.
    if (rel.target_mode != std::optional<std::string>("External") &&
        !parts_.contains(rels::resolve_rel_path("ppt", rel.target))) {
      continue;
    }
    // Holds a pointer into `rels`, which must outlive the list.
    kept.emplace_back(id, &rel);
  }
  std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return natural_less(a.first, b.first); });
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><Relationships "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  for (const auto& [id, rel] : kept) {
    out += "<Relationship Id=\"" + xml_escape(id) + "\" Type=\"" + xml_escape(rel->rel_type) + "\" Target=\"" +
           xml_escape(rel->target) + "\"";
    if (rel->target_mode) out += " TargetMode=\"" + xml_escape(*rel->target_mode) + "\"";
    out += "/>";
  }
  out += added;
  out += "</Relationships>";
  return out;
}

// `names` are the part paths of the new package without a leading slash, and `overrides` is
// finished XML that takes precedence over the original's entries.
std::string ForeignDesign::content_types(const std::vector<std::string>& names, std::string_view overrides) const {
  std::map<std::string, std::string> defaults;
  std::map<std::string, std::string> kept_overrides;
  xml::XmlReader reader(content_types_);
  for (xml::Event e = reader.next(); e.kind != xml::EventKind::Eof && e.kind != xml::EventKind::Error;
       e = reader.next()) {
    if (e.kind != xml::EventKind::Empty && e.kind != xml::EventKind::Start) continue;
    const std::string_view name = e.tag.local_name();
    auto type = get_attr(e.tag, "ContentType");
    if (!type) continue;
    if (name == "Default") {
      if (auto ext = get_attr(e.tag, "Extension")) {
        std::string lower = *ext;
        // Extensions match without regard to case in a package, so "PNG" and "png" must share one
        // entry; emplace keeps the first type met.
        for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        defaults.emplace(lower, *type);
      }
    } else if (name == "Override") {
      if (auto part = get_attr(e.tag, "PartName")) kept_overrides.emplace(*part, *type);
    }
  }
  std::set<std::string> present;
  // PartName values begin with a slash and the part paths do not.
  for (const std::string& n : names) present.insert("/" + n);
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Types "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">";
  // These two come after the original's defaults, so they take effect only where it declared none.
  defaults.emplace("rels", "application/vnd.openxmlformats-package.relationships+xml");
  defaults.emplace("xml", "application/xml");
  for (const std::string& n : names) {
    const std::size_t dot = n.rfind('.'), slash = n.rfind('/');
    // A dot before the last slash belongs to a folder name, so such a part has no extension and
    // gets no default.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) continue;
    std::string ext = n.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (!defaults.contains(ext)) defaults.emplace(ext, rels::mime_from_ext(n));
  }
  for (const auto& [ext, type] : defaults) {
    out += "<Default Extension=\"" + xml_escape(ext) + "\" ContentType=\"" + xml_escape(type) + "\"/>";
  }
  out += overrides;
  const std::string own(overrides);
  for (const auto& [part, type] : kept_overrides) {
    // Drops entries for parts that are gone and those the caller declares anew, since a part may
    // have only one override. The search expects PartName in double quotes directly before the
    // path, so callers must write it in that form.
    if (!present.contains(part) || own.find("PartName=\"" + part + "\"") != std::string::npos) continue;
    out += "<Override PartName=\"" + xml_escape(part) + "\" ContentType=\"" + xml_escape(type) + "\"/>";
  }
  out += "</Types>";
  return out;
}

// Gives the parts to copy through unchanged, in their given order. It reads the claimed flags, so
// it has to run after the slides have claimed their charts.
std::vector<PassthroughPart> ForeignDesign::kept_parts(const std::vector<PassthroughPart>& parts) const {
  std::set<std::string> dropped = {"ppt/presentation.xml", "ppt/_rels/presentation.xml.rels", "[Content_Types].xml"};
  // The slides are written anew or copied under their new names.
  for (const std::string& path : originals_) {
    dropped.insert(path);
    // "ppt/slides/slide3.xml" gives "ppt/slides/_rels/slide3.xml.rels"; left behind, it would
    // describe a slide that has been renamed or removed.
    dropped.insert("ppt/slides/_rels/" + path.substr(path.rfind('/') + 1) + ".rels");
  }
  for (const KeptChart& k : charts_) {
    if (k.claimed) continue;
    dropped.insert(k.path);
    // The chart's relationships go with it, as they would otherwise belong to a part that is not
    // there.
    dropped.insert(rels_path_of(k.path));
  }
  std::vector<PassthroughPart> out;
  out.reserve(parts.size());
  for (const PassthroughPart& p : parts) {
    if (!dropped.contains(p.path)) out.push_back(p);
  }
  return out;
}

}  // namespace velmora_ooxml::pptx::detail
