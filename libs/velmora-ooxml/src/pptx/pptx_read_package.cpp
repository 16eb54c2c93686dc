// read_pptx: the package around the slide pass: the presentation part with its slide list,
// slide size and deck settings, each slide with its relationships and notes, and which parts
// are consumed and which travel on as passthrough.
#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_set>

#include "pptx/pptx_design.h"
#include "velmora/model/slides/paragraph_labels.h"
#include "velmora/model/slides/text_marks.h"
#include "pptx/pptx_presentation_part.h"
#include "pptx/pptx_shared.h"
#include "velmora/ooxml/pptx_reader.h"
#include "velmora/zipxml/xml_reader.h"
#include "velmora/zipxml/xml_utils.h"

namespace velmora_ooxml::pptx {
namespace {

namespace xml = velmora_zipxml::xml;
using velmora_model::common::DocumentMetadata;
using velmora_model::slides::ElementStyle;
using velmora_model::slides::SlideAspect;
using velmora_model::slides::SlideElement;
using velmora_model::slides::SlideElementKind;
using velmora_model::slides::SlideTheme;
using velmora_model::slides::SlideTransition;
using velmora_zipxml::SafeZipArchive;
using velmora_zipxml::xml_utils::decode_general_ref;
using velmora_zipxml::xml_utils::decode_text;
using velmora_zipxml::xml_utils::get_attr;
using namespace detail;

// The deck of a package without a readable slide: one title slide named after the file's title.
Presentation title_deck(const DocumentMetadata& read) {
  Presentation deck;
  deck.metadata.title = read.title;
  const SlideTheme theme = SlideTheme::deep_sea();
  auto box = [](std::string id, double x, double y, double w, double h, std::int32_t z, std::string text,
                std::string colour, double size, bool bold) {
    SlideElement el;
    el.id = std::move(id);
    el.kind = SlideElementKind::textBox;
    el.x_pt = x;
    el.y_pt = y;
    el.width_pt = w;
    el.height_pt = h;
    el.z_index = z;
    el.text = std::move(text);
    el.style = ElementStyle::default_style();
    el.style.text_color = std::move(colour);
    el.style.font_size_pt = size;
    el.style.bold = bold;
    el.style.align = velmora_model::writer::TextAlign::center;
    return el;
  };
  Slide slide;
  slide.id = "slide-1";
  slide.title = read.title;
  slide.layout = "title";
  slide.transition = SlideTransition::fade;
  slide.elements.push_back(box("el-title", 72, 170, 816, 96, 1, read.title, theme.text_primary, 44, true));
  slide.elements.push_back(box("el-subtitle", 120, 280, 720, 64, 2, "", theme.text_muted, 22, false));
  deck.slides.push_back(std::move(slide));
  return deck;
}

// Jumps to slides of the deck, read as the target's part, take its name (the link form odp files
// share); a jump to a slide the deck does not hold is no link.
void name_slide_jumps(std::vector<Slide>& slides, const std::vector<std::string>& paths) {
  for (Slide& slide : slides) {
    for (auto& e : slide.elements) {
      if (!e.text_marks) continue;
      for (auto& mark : *e.text_marks) {
        if (!mark.link || !mark.link->starts_with(detail::kSlidePartLink)) continue;
        const std::string_view part = std::string_view(*mark.link).substr(detail::kSlidePartLink.size());
        const auto k = static_cast<std::size_t>(std::find(paths.begin(), paths.end(), part) - paths.begin());
        if (k < slides.size()) mark.link = "#" + velmora_model::slides::slide_link_name(slides[k], k + 1);
        else mark.link.reset();
      }
      std::erase_if(*e.text_marks, [](const auto& m) { return m.says_nothing(); });
      if (e.text_marks->empty()) e.text_marks.reset();
    }
  }
}

}  // namespace

std::string parse_notes_xml(std::string_view text, std::size_t slide_number) {
  // The text of each shape with its placeholder type. The notes are the body placeholder's
  // text (fields with what they show); else the first text that is not the slide picture, the
  // page number or a header or footer field; a part without shapes gives all its text.
  struct ShapeText {
    std::optional<std::string> type;
    std::string text;
  };
  std::vector<ShapeText> shapes;
  std::string loose;
  bool in_t = false, in_sp = false, in_number = false;
  auto line_end = [](std::string& s) {
    if (!s.empty() && s.back() != '\n') s.push_back('\n');
  };
  auto target = [&]() -> std::string& { return in_sp ? shapes.back().text : loose; };
  xml::XmlReader reader(text);
  for (xml::Event e = reader.next(); e.kind != xml::EventKind::Eof && e.kind != xml::EventKind::Error;
       e = reader.next()) {
    switch (e.kind) {
      case xml::EventKind::Start:
      case xml::EventKind::Empty: {
        const std::string_view name = e.tag.local_name();
        if (name == "sp" && e.kind == xml::EventKind::Start) {
          in_sp = true;
          shapes.emplace_back();
        } else if (name == "ph") {
          if (in_sp) shapes.back().type = get_attr(e.tag, "type").value_or("body");
        } else if (name == "t" && e.kind == xml::EventKind::Start) {
          in_t = true;
        } else if (name == "br") {
          target().push_back('\n');
        } else if (name == "fld" && e.kind == xml::EventKind::Start && slide_number > 0 &&
                   get_attr(e.tag, "type") == std::optional<std::string>("slidenum")) {
          // The slide's number, whatever placeholder text the field kept.
          in_number = true;
          target() += std::to_string(slide_number);
        }
        break;
      }
      case xml::EventKind::End: {
        const std::string_view name = e.tag.local_name();
        if (name == "t") {
          in_t = false;
        } else if (name == "fld") {
          in_number = false;
        } else if (name == "p") {
          line_end(target());
        } else if (name == "sp") {
          in_sp = false;
        }
        break;
      }
      case xml::EventKind::Text:
      case xml::EventKind::GeneralRef:
        if (in_t && !in_number) target() += e.kind == xml::EventKind::Text ? decode_text(e.text) : decode_general_ref(e.text);
        break;
      default:
        break;
    }
  }
  auto blank = [](const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; };
  const std::string* chosen = nullptr;
  for (const ShapeText& s : shapes) {
    if (s.type == std::optional<std::string>("body") && !blank(s.text)) {
      chosen = &s.text;
      break;
    }
  }
  for (const ShapeText& s : shapes) {
    if (chosen) break;
    static constexpr std::string_view kNotNotes[] = {"sldImg", "sldNum", "dt", "hdr", "ftr"};
    const bool excluded =
        s.type && std::find(std::begin(kNotNotes), std::end(kNotNotes), *s.type) != std::end(kNotNotes);
    if (!excluded && !blank(s.text)) chosen = &s.text;
  }
  if (!chosen) chosen = &loose;
  // Unicode white space at both ends: ASCII white space, NEL, NBSP and the U+2000 block.
  std::string_view v = *chosen;
  auto strip = [&](bool front) {
    static constexpr std::string_view kSpaces[] = {"\xC2\x85", "\xC2\xA0", "\xE1\x9A\x80", "\xE2\x80\x80",
                                                   "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84",
                                                   "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88",
                                                   "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9",
                                                   "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};
    while (!v.empty()) {
      const char c = front ? v.front() : v.back();
      if (c == ' ' || (c >= '\t' && c <= '\r')) {
        front ? v.remove_prefix(1) : v.remove_suffix(1);
        continue;
      }
      bool hit = false;
      for (std::string_view s : kSpaces) {
        if (front ? v.starts_with(s) : v.ends_with(s)) {
          front ? v.remove_prefix(s.size()) : v.remove_suffix(s.size());
          hit = true;
          break;
        }
      }
      if (!hit) return;
    }
  };
  strip(true);
  strip(false);
  return std::string(v);
}

OoxmlResult<Presentation> read_pptx(std::string_view bytes, std::vector<std::string>* warnings) {
  VZ_TRY_ASSIGN(SafeZipArchive archive, SafeZipArchive::from_bytes_with_limits(bytes, velmora_zipxml::ZipLimits{}));
  return read_pptx_archive(archive, warnings);
}

OoxmlResult<Presentation> read_pptx_archive(const SafeZipArchive& archive, std::vector<std::string>* warnings) {
  const DocumentMetadata metadata = rels::parse_core_props(archive);
  VZ_TRY_ASSIGN(auto presentation_xml, archive.get_utf8("ppt/presentation.xml"));
  if (!presentation_xml) return velmora_zipxml::ZipXmlError::missing_entry("ppt/presentation.xml");
  VZ_TRY_ASSIGN(auto presentation_rels_xml, archive.get_utf8("ppt/_rels/presentation.xml.rels"));
  const rels::RelationshipMap presentation_rels =
      presentation_rels_xml ? rels::parse_rels(*presentation_rels_xml) : rels::RelationshipMap{};
  PresentationPart part = parse_presentation_xml(*presentation_xml);

  // A deck from another program keeps its package description, presentation part, slides and
  // charts, so that a save can put back what the deck does not hold; its theme part gives the
  // theme.
  const bool foreign = !part.has_deck_meta || part.keeps_design;
  std::unordered_set<std::string> consumed = {"_rels/.rels", "docProps/core.xml"};
  if (!foreign) {
    for (const char* name : {"[Content_Types].xml", "ppt/presentation.xml", "ppt/_rels/presentation.xml.rels"}) {
      consumed.insert(name);
    }
  }
  detail::DesignCache designs(archive);
  const std::optional<std::string> first_master = detail::first_master(part, presentation_rels);
  if (foreign && first_master) {
    part.theme = detail::DesignCache::slide_theme(designs.for_master(*first_master));
    // Settings saved over the design (a theme chosen in the editor) apply on top of it.
    if (part.has_deck_meta) apply_deck_meta(xml::Tag{"deckMeta", part.deck_meta_attrs}, part);
  }
  SlideReadContext context;
  context.keep_charts = foreign;
  context.fields_in_settings = !foreign;
  std::vector<Slide> slides;
  std::vector<std::string> read_paths;  // each read slide's part
  std::unordered_set<std::string> seen;
  const std::vector<std::string> slide_paths = detail::slide_paths(part, presentation_rels);
  for (std::size_t i = 0; i < slide_paths.size(); ++i) {
    const std::string& slide_path = slide_paths[i];
    // A slide listed twice is read once: a list repeating one large slide would otherwise
    // cost its whole pass again for every entry.
    if (!seen.insert(slide_path).second) continue;
    const std::size_t slash = slide_path.rfind('/');
    const std::string rels_path = "ppt/slides/_rels/" + slide_path.substr(slash + 1) + ".rels";
    if (!foreign) {
      consumed.insert(slide_path);
      consumed.insert(rels_path);
    }
    VZ_TRY_ASSIGN(auto slide_xml, archive.get_utf8(slide_path));
    if (!slide_xml) continue;
    VZ_TRY_ASSIGN(auto slide_rels_xml, archive.get_utf8(rels_path));
    const rels::RelationshipMap slide_rels = slide_rels_xml ? rels::parse_rels(*slide_rels_xml) : rels::RelationshipMap{};

    // The notes relationship with the smallest id, so that the choice does not depend on the
    // map's order.
    const rels::Relationship* notes_rel = nullptr;
    const std::string* notes_id = nullptr;
    for (const auto& [id, rel] : slide_rels) {
      if (rel.rel_type.find("notesSlide") == std::string::npos || rel.target_mode == std::optional<std::string>("External")) continue;
      if (!notes_id || id < *notes_id) {
        notes_id = &id;
        notes_rel = &rel;
      }
    }
    std::string notes;
    if (notes_rel) {
      const std::string notes_path = rels::resolve_rel_path("ppt/slides", notes_rel->target);
      // The writer makes notes slides afresh; a kept copy would point at a slide that may be gone.
      consumed.insert(notes_path);
      consumed.insert(detail::rels_path_of(notes_path));
      auto notes_xml = archive.get_utf8(notes_path);
      if (notes_xml.ok() && notes_xml.value()) {
        notes = parse_notes_xml(*notes_xml.value(), i + 1);
        ReadBudget b{context.budget_used};
        if (!b.take(notes.size())) context.budget_spent = true;
        context.budget_used = b.used;
      }
    }
    if (context.budget_spent) break;
    context.slide_index = slides.size();
    const std::string folder = detail::folder_of(slide_path);
    // Decks of ours hold everything in their slides.
    if (foreign) {
      slides.push_back(detail::read_foreign_slide(*slide_xml, i, std::move(notes), slide_rels, folder, archive,
                                                  &context, designs, first_master, part.theme));
    } else {
      slides.push_back(detail::read_part(*slide_xml, i, std::move(notes), slide_rels, folder, &archive, &context,
                                         nullptr, nullptr));
    }
    read_paths.push_back(slide_path);
    if (context.budget_spent) break;
  }
  if (context.budget_spent) {
    return OoxmlError::malformed("presentation content exceeds " + std::to_string(ReadBudget::kLimit) + " bytes");
  }
  if (slides.empty()) return title_deck(metadata);
  place_pictures(context, slides);
  name_slide_jumps(slides, read_paths);

  for (std::string& path : context.consumed) consumed.insert(std::move(path));
  // Pictures that layouts and masters show stay in the package with them.
  for (const std::string& path : designs.referenced()) consumed.erase(path);
  Presentation deck;
  deck.metadata = metadata;
  deck.aspect = velmora_model::slides::aspect_of(part.width_pt, part.height_pt);
  deck.width_pt = part.width_pt;
  deck.height_pt = part.height_pt;
  deck.theme = std::move(part.theme);
  deck.show_slide_numbers = part.show_slide_numbers;
  deck.footer_text = std::move(part.footer_text);
  deck.slides = std::move(slides);
  deck.passthrough = archive.collect_passthrough(consumed);
  if (warnings && context.unresolved_looks > 0)
    warnings->push_back(velmora_model::slides::unresolved_look_warning(context.unresolved_looks));
  return deck;
}

}  // namespace velmora_ooxml::pptx
