// write_pptx: the package around the slides: a slide master and layout without content, a
// fixed theme, a notes master, the presentation part with the slide list, slide size and the
// deck-settings extension, the core properties, then the passthrough parts the writer did not
// produce, and a content type for every part.
#include "velmora/ooxml/pptx_writer.h"

#include <algorithm>
#include <cmath>

#include "pptx/pptx_shared.h"
#include "pptx/pptx_write_foreign.h"
#include "pptx/pptx_write_slide.h"
#include "velmora/ooxml/rels.h"
#include "velmora/zipxml/xml_utils.h"
#include "velmora/model/common/package_family.h"

namespace velmora_ooxml::pptx {
namespace {

using detail::PackageState;
using velmora_zipxml::xml_utils::xml_escape;

constexpr std::string_view kXmlDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
constexpr std::string_view kRelsOpen =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
constexpr std::string_view kDeckNamespace = "urn:dranvik:velmora:deck:1";

constexpr std::string_view kPackageRels =
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    "officeDocument\" Target=\"ppt/presentation.xml\"/><Relationship Id=\"rId2\" "
    "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" "
    "Target=\"docProps/core.xml\"/></Relationships>";

constexpr std::string_view kClrMap =
    "<p:clrMap bg1=\"lt1\" tx1=\"dk1\" bg2=\"lt2\" tx2=\"dk2\" accent1=\"accent1\" accent2=\"accent2\" "
    "accent3=\"accent3\" accent4=\"accent4\" accent5=\"accent5\" accent6=\"accent6\" hlink=\"hlink\" "
    "folHlink=\"folHlink\"/>";

constexpr std::string_view kEmptyTree =
    "<p:cSld><p:spTree><p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>"
    "<p:grpSpPr/></p:spTree></p:cSld>";

constexpr std::string_view kPmlNs = "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"";
constexpr std::string_view kRNs = "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
constexpr std::string_view kANs = "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"";

std::string rel(std::string_view id, std::string_view type, std::string_view target) {
  return "<Relationship Id=\"" + std::string(id) + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
         "relationships/" + std::string(type) + "\" Target=\"" + std::string(target) + "\"/>";
}

// The least theme other programs need to draw the master: colours, fonts and the three
// entries of each format list.
std::string theme_xml(std::string_view name) {
  std::string out(kXmlDecl);
  out += "<a:theme ";
  out += kANs;
  out += " name=\"";
  out += name;
  out += "\"><a:themeElements><a:clrScheme name=\"Velmora\">"
         "<a:dk1><a:srgbClr val=\"000000\"/></a:dk1><a:lt1><a:srgbClr val=\"FFFFFF\"/></a:lt1>"
         "<a:dk2><a:srgbClr val=\"0B192C\"/></a:dk2><a:lt2><a:srgbClr val=\"F1F5F9\"/></a:lt2>"
         "<a:accent1><a:srgbClr val=\"38BDF8\"/></a:accent1><a:accent2><a:srgbClr val=\"2DD4BF\"/></a:accent2>"
         "<a:accent3><a:srgbClr val=\"122640\"/></a:accent3><a:accent4><a:srgbClr val=\"94A3B8\"/></a:accent4>"
         "<a:accent5><a:srgbClr val=\"F59E0B\"/></a:accent5><a:accent6><a:srgbClr val=\"EF4444\"/></a:accent6>"
         "<a:hlink><a:srgbClr val=\"0563C1\"/></a:hlink><a:folHlink><a:srgbClr val=\"954F72\"/></a:folHlink>"
         "</a:clrScheme><a:fontScheme name=\"Velmora\"><a:majorFont><a:latin typeface=\"Calibri\"/><a:ea "
         "typeface=\"\"/><a:cs typeface=\"\"/></a:majorFont><a:minorFont><a:latin typeface=\"Calibri\"/><a:ea "
         "typeface=\"\"/><a:cs typeface=\"\"/></a:minorFont></a:fontScheme><a:fmtScheme name=\"Velmora\"><a:fillStyleLst>";
  for (int k = 0; k < 3; ++k) out += "<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill>";
  out += "</a:fillStyleLst><a:lnStyleLst>";
  for (int w : {6350, 12700, 19050}) {
    out += "<a:ln w=\"" + std::to_string(w) + "\"><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill></a:ln>";
  }
  out += "</a:lnStyleLst><a:effectStyleLst>";
  for (int k = 0; k < 3; ++k) out += "<a:effectStyle><a:effectLst/></a:effectStyle>";
  out += "</a:effectStyleLst><a:bgFillStyleLst>";
  for (int k = 0; k < 3; ++k) out += "<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill>";
  out += "</a:bgFillStyleLst></a:fmtScheme></a:themeElements></a:theme>";
  return out;
}

std::string_view default_type(std::string_view ext) {
  static constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
      {"rels", "application/vnd.openxmlformats-package.relationships+xml"},
      {"xml", "application/xml"},
      {"png", "image/png"},
      {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},
      {"gif", "image/gif"},
      {"svg", "image/svg+xml"},
      {"webp", "image/webp"},
      {"bmp", "image/bmp"},
      {"tif", "image/tiff"},
      {"tiff", "image/tiff"},
      {"emf", "image/x-emf"},
      {"wmf", "image/x-wmf"},
      {"wdp", "image/vnd.ms-photo"},
      {"mp4", "video/mp4"},
      {"m4a", "audio/mp4"},
      {"mp3", "audio/mpeg"},
      {"wav", "audio/wav"},
      {"ttf", "application/x-font-ttf"},
      {"fntdata", "application/x-fontdata"},
      {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
      {"bin", "application/vnd.openxmlformats-officedocument.oleObject"},
      {"vml", "application/vnd.openxmlformats-officedocument.vmlDrawing"},
  };
  for (const auto& [e, type] : kTypes) {
    if (e == ext) return type;
  }
  return "application/octet-stream";
}

// The extension of a part name, lower-cased; empty when the name has none.
std::string extension_of(std::string_view name) {
  const std::size_t slash = name.rfind('/');
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash) || dot + 1 == name.size()) {
    return {};
  }
  std::string ext(name.substr(dot + 1));
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return ext;
}

std::string content_types_xml(const std::vector<std::string>& names, const std::string& overrides) {
  std::vector<std::string> exts = {"rels", "xml", "png", "jpg", "gif", "svg", "webp", "jpeg"};
  const std::size_t fixed = exts.size();
  for (const std::string& name : names) {
    const std::string ext = extension_of(name);
    if (!ext.empty() && std::find(exts.begin(), exts.end(), ext) == exts.end()) exts.push_back(ext);
  }
  std::sort(exts.begin() + static_cast<std::ptrdiff_t>(fixed), exts.end());
  std::string out(kXmlDecl);
  out += "\n<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">\n";
  for (const std::string& ext : exts) {
    out += "  <Default Extension=\"" + xml_escape(ext) + "\" ContentType=\"";
    out += default_type(ext);
    out += "\"/>\n";
  }
  static constexpr std::pair<std::string_view, std::string_view> kOverrides[] = {
      {"/ppt/presentation.xml", "application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml"},
      {"/ppt/slideMasters/slideMaster1.xml", "application/vnd.openxmlformats-officedocument.presentationml.slideMaster+xml"},
      {"/ppt/slideLayouts/slideLayout1.xml", "application/vnd.openxmlformats-officedocument.presentationml.slideLayout+xml"},
      {"/docProps/core.xml", "application/vnd.openxmlformats-package.core-properties+xml"},
      {"/ppt/notesMasters/notesMaster1.xml", "application/vnd.openxmlformats-officedocument.presentationml.notesMaster+xml"},
      {"/ppt/theme/theme1.xml", "application/vnd.openxmlformats-officedocument.theme+xml"},
      {"/ppt/theme/theme2.xml", "application/vnd.openxmlformats-officedocument.theme+xml"},
  };
  for (const auto& [part, type] : kOverrides) {
    out += "  <Override PartName=\"";
    out += part;
    out += "\" ContentType=\"";
    out += type;
    out += "\"/>\n";
  }
  out += "  " + overrides + "\n";
  // A passthrough part without an extension would have no type; each is named.
  for (const std::string& name : names) {
    if (!extension_of(name).empty() || name == "[Content_Types].xml") continue;
    out += "  <Override PartName=\"/" + xml_escape(name) + "\" ContentType=\"application/octet-stream\"/>\n";
  }
  out += "</Types>";
  return out;
}

// The slide size other programs accept runs from 1 to 56 inches a side.
std::int64_t slide_side(double points) {
  if (std::isnan(points)) return 914400;
  return detail::round_clamped(points * detail::kEmuPerPoint, 914400, 51206400);
}

// The deck settings element; `keeps_design` marks a deck saved over another program's design.
std::string deck_meta_element(const Presentation& deck, bool keeps_design) {
  const auto& t = deck.theme;
  std::string out = "<velm:deckMeta xmlns:velm=\"";
  out += kDeckNamespace;
  out += keeps_design ? "\" keepsDesign=\"1" : "";
  out += "\" showSlideNumbers=\"";
  out += deck.show_slide_numbers ? "1" : "0";
  out += "\" footerText=\"" + xml_escape(deck.footer_text.value_or("")) + "\" themeName=\"" + xml_escape(t.name) +
         "\" background=\"" + xml_escape(t.background) + "\" surface=\"" + xml_escape(t.surface) + "\" primary=\"" +
         xml_escape(t.primary) + "\" accent=\"" + xml_escape(t.accent) + "\" textPrimary=\"" +
         xml_escape(t.text_primary) + "\" textMuted=\"" + xml_escape(t.text_muted) + "\" fontHeading=\"" +
         xml_escape(t.font_heading) + "\" fontBody=\"" + xml_escape(t.font_body) + "\"/>";
  return out;
}

std::string deck_meta(const Presentation& deck) {
  return "<p:extLst><p:ext uri=\"{VELMORA-DECK-V1}\">" + deck_meta_element(deck, false) + "</p:ext></p:extLst>";
}

std::string notes_master_xml() {
  return std::string(kXmlDecl) + "<p:notesMaster " + std::string(kPmlNs) + " " + std::string(kANs) + ">" +
         std::string(kEmptyTree) + std::string(kClrMap) + "</p:notesMaster>";
}

// A deck from another program: its own design and settings stay; the slides, their notes and
// the charts that changed are written anew.
OoxmlResult<std::string> write_over_design(const Presentation& deck, detail::ForeignDesign& design) {
  PackageState state;
  state.foreign = &design;
  design.plan(deck);
  std::string added_rels;
  bool any_notes = false;
  for (std::size_t i = 0; i < deck.slides.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    added_rels += rel("rIdSlide" + n, "slide", "slides/slide" + n + ".xml");
    state.content_overrides +=
        "<Override PartName=\"/ppt/slides/slide" + n +
        ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.presentationml.slide+xml\"/>";
    VZ_TRY(detail::write_slide(deck.slides[i], i + 1, deck, state));
    if (!detail::trim_ws(deck.slides[i].notes).empty()) any_notes = true;
  }
  auto& zip = state.builder;
  std::string notes_master_id;
  if (any_notes && design.notes_master().empty()) {
    // Notes pages need a master; the package had none.
    std::size_t k = 1;
    while (design.has_part("ppt/theme/theme" + std::to_string(k) + ".xml")) ++k;
    const std::string theme = "theme" + std::to_string(k) + ".xml";
    VZ_TRY(zip.add_utf8("ppt/notesMasters/notesMaster1.xml", notes_master_xml()));
    VZ_TRY(zip.add_utf8("ppt/notesMasters/_rels/notesMaster1.xml.rels",
                        std::string(kXmlDecl) + std::string(kRelsOpen) + rel("rId1", "theme", "../theme/" + theme) +
                            "</Relationships>"));
    VZ_TRY(zip.add_utf8("ppt/theme/" + theme, theme_xml("Velmora Notes")));
    state.content_overrides +=
        "<Override PartName=\"/ppt/notesMasters/notesMaster1.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.presentationml.notesMaster+xml\"/>"
        "<Override PartName=\"/ppt/theme/" + theme + "\" ContentType=\"application/vnd.openxmlformats-officedocument.theme+xml\"/>";
    notes_master_id = "rIdVelmoraNotesMaster";
    added_rels += rel(notes_master_id, "notesMaster", "notesMasters/notesMaster1.xml");
  }
  // Settings go in only where they differ from what the design gives.
  const bool settings = deck.show_slide_numbers || deck.footer_text || deck.theme != design.file_theme();
  VZ_TRY(zip.add_bytes("ppt/presentation.xml",
                       design.presentation_xml(deck.slides.size(), slide_side(deck.width_pt), slide_side(deck.height_pt),
                                               settings ? deck_meta_element(deck, true) : std::string(), notes_master_id)));
  VZ_TRY(zip.add_bytes("ppt/_rels/presentation.xml.rels", design.presentation_rels(added_rels)));
  VZ_TRY(zip.add_utf8("_rels/.rels", std::string(kXmlDecl) + std::string(kRelsOpen) + std::string(kPackageRels)));
  VZ_TRY(zip.add_utf8("docProps/core.xml", rels::build_core_props_xml(deck.metadata)));
  VZ_TRY(zip.add_passthrough(design.kept_parts(deck.passthrough)));
  state.content_overrides +=
      "<Override PartName=\"/docProps/core.xml\" ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>";
  const std::vector<std::string> names = zip.entry_names();
  VZ_TRY(zip.add_utf8("[Content_Types].xml", design.content_types(names, state.content_overrides)));
  VZ_TRY_ASSIGN(std::string bytes, std::move(state.builder).finish());
  return bytes;
}

}  // namespace

OoxmlResult<std::string> write_pptx(const Presentation& deck) {
  if (auto design = detail::ForeignDesign::from(deck)) return write_over_design(deck, *design);
  PackageState state;
  std::string slide_ids;
  std::string presentation_rels = std::string(kXmlDecl) + std::string(kRelsOpen) +
                                  rel("rIdMaster", "slideMaster", "slideMasters/slideMaster1.xml");
  for (std::size_t i = 0; i < deck.slides.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    slide_ids += "<p:sldId id=\"" + std::to_string(256 + i) + "\" r:id=\"rIdSlide" + n + "\"/>";
    presentation_rels += rel("rIdSlide" + n, "slide", "slides/slide" + n + ".xml");
    state.content_overrides +=
        "<Override PartName=\"/ppt/slides/slide" + n +
        ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.presentationml.slide+xml\"/>";
    VZ_TRY(detail::write_slide(deck.slides[i], i + 1, deck, state));
  }
  presentation_rels += rel("rIdNotesMaster", "notesMaster", "notesMasters/notesMaster1.xml");
  presentation_rels += rel("rIdTheme", "theme", "theme/theme1.xml");
  presentation_rels += "</Relationships>";

  std::string presentation = std::string(kXmlDecl) + "\n<p:presentation " + std::string(kPmlNs) + " " +
                             std::string(kRNs) +
                             ">\n  <p:sldMasterIdLst><p:sldMasterId id=\"2147483648\" r:id=\"rIdMaster\"/>"
                             "</p:sldMasterIdLst><p:notesMasterIdLst><p:notesMasterId r:id=\"rIdNotesMaster\"/>"
                             "</p:notesMasterIdLst>\n  <p:sldIdLst>" +
                             slide_ids + "</p:sldIdLst>\n  <p:sldSz cx=\"" +
                             std::to_string(slide_side(deck.width_pt)) + "\" cy=\"" +
                             std::to_string(slide_side(deck.height_pt)) +
                             "\"/>\n  <p:notesSz cx=\"6858000\" cy=\"9144000\"/>\n  " + deck_meta(deck) +
                             "\n</p:presentation>";

  auto& zip = state.builder;
  VZ_TRY(zip.add_utf8("_rels/.rels", std::string(kXmlDecl) + std::string(kRelsOpen) + std::string(kPackageRels)));
  VZ_TRY(zip.add_utf8("docProps/core.xml", rels::build_core_props_xml(deck.metadata)));
  VZ_TRY(zip.add_bytes("ppt/presentation.xml", std::move(presentation)));
  VZ_TRY(zip.add_bytes("ppt/_rels/presentation.xml.rels", std::move(presentation_rels)));
  VZ_TRY(zip.add_utf8("ppt/slideMasters/slideMaster1.xml",
                      std::string(kXmlDecl) + "<p:sldMaster " + std::string(kPmlNs) + " " + std::string(kRNs) + ">" +
                          std::string(kEmptyTree) + std::string(kClrMap) +
                          "<p:sldLayoutIdLst><p:sldLayoutId id=\"2147483649\" r:id=\"rId1\"/></p:sldLayoutIdLst>"
                          "</p:sldMaster>"));
  VZ_TRY(zip.add_utf8("ppt/slideMasters/_rels/slideMaster1.xml.rels",
                      std::string(kXmlDecl) + std::string(kRelsOpen) +
                          rel("rId1", "slideLayout", "../slideLayouts/slideLayout1.xml") +
                          rel("rId2", "theme", "../theme/theme1.xml") + "</Relationships>"));
  VZ_TRY(zip.add_utf8("ppt/slideLayouts/slideLayout1.xml", std::string(kXmlDecl) + "<p:sldLayout " +
                                                               std::string(kPmlNs) + ">" + std::string(kEmptyTree) +
                                                               "</p:sldLayout>"));
  VZ_TRY(zip.add_utf8("ppt/slideLayouts/_rels/slideLayout1.xml.rels",
                      std::string(kXmlDecl) + std::string(kRelsOpen) +
                          rel("rId1", "slideMaster", "../slideMasters/slideMaster1.xml") + "</Relationships>"));
  VZ_TRY(zip.add_utf8("ppt/notesMasters/notesMaster1.xml", std::string(kXmlDecl) + "<p:notesMaster " +
                                                                std::string(kPmlNs) + " " + std::string(kANs) + ">" +
                                                                std::string(kEmptyTree) + std::string(kClrMap) +
                                                                "</p:notesMaster>"));
  VZ_TRY(zip.add_utf8("ppt/notesMasters/_rels/notesMaster1.xml.rels",
                      std::string(kXmlDecl) + std::string(kRelsOpen) + rel("rId1", "theme", "../theme/theme2.xml") +
                          "</Relationships>"));
  VZ_TRY(zip.add_utf8("ppt/theme/theme1.xml", theme_xml("Velmora")));
  VZ_TRY(zip.add_utf8("ppt/theme/theme2.xml", theme_xml("Velmora Notes")));
  VZ_TRY(zip.add_passthrough(velmora_model::common::ooxml_passthrough(deck.passthrough)));
  std::vector<std::string> names = zip.entry_names();
  VZ_TRY(zip.add_utf8("[Content_Types].xml", content_types_xml(names, state.content_overrides)));
  VZ_TRY_ASSIGN(std::string bytes, std::move(state.builder).finish());
  return bytes;
}

}  // namespace velmora_ooxml::pptx
