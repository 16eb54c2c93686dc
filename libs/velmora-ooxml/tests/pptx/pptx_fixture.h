// Small pptx packages for the reader and writer tests: slide XML wrapped into a package.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/zipxml/zip_builder.h"

namespace pptx_test {

// The map gives the parts a fixed order by name. A part that cannot be added, or an archive that
// cannot be finished, gives an empty string instead of a test failure here.
inline std::string package(const std::map<std::string, std::string>& parts) {
  velmora_zipxml::ZipBuilder zip;
  for (const auto& [name, bytes] : parts) {
    if (!zip.add_bytes(name, bytes).ok()) return {};
  }
  auto bytes = std::move(zip).finish();
  return bytes.ok() ? bytes.value() : std::string();
}

inline std::string rels_xml(std::string_view entries) {
  return std::string("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">") +
         std::string(entries) + "</Relationships>";
}

// The type is just the last segment, such as "image" or "slide", since the officeDocument base is
// put in front of it.
inline std::string rel(std::string_view id, std::string_view type, std::string_view target) {
  return "<Relationship Id=\"" + std::string(id) +
         "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" + std::string(type) +
         "\" Target=\"" + std::string(target) + "\"/>";
}

inline std::string presentation_xml(std::string_view inner) {
  return "<p:presentation xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">" +
         std::string(inner) + "</p:presentation>";
}

// The tree goes inside spTree, before_tree goes ahead of it within cSld, and after follows cSld.
// The sld_attrs text is joined straight to the tag name, so it has to begin with a space.
inline std::string slide_xml(std::string_view tree, std::string_view before_tree = "", std::string_view after = "",
                             std::string_view sld_attrs = "") {
  return "<p:sld" + std::string(sld_attrs) +
         " xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\" "
         "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><p:cSld>" +
         std::string(before_tree) + "<p:spTree>" + std::string(tree) + "</p:spTree></p:cSld>" + std::string(after) +
         "</p:sld>";
}

// A text shape: geometry in EMU inside spPr, then the given paragraphs.
inline std::string sp(std::string_view paragraphs, std::string_view sp_pr = "", std::string_view prst = "rect") {
  // Each shape gets id 2 whatever the call. The sp_pr text lands ahead of the geometry, where
  // a:xfrm belongs.
  return "<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"x\"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr>" +
         std::string(sp_pr) + "<a:prstGeom prst=\"" + std::string(prst) +
         "\"><a:avLst/></a:prstGeom></p:spPr><p:txBody><a:bodyPr/>" + std::string(paragraphs) +
         "</p:txBody></p:sp>";
}

// The text goes in unescaped, so a caller has to pass it as valid XML character data.
inline std::string para(std::string_view text, std::string_view rpr = "<a:rPr/>") {
  return "<a:p><a:r>" + std::string(rpr) + "<a:t>" + std::string(text) + "</a:t></a:r></a:p>";
}

// A package of the given slides (slide1.xml, slide2.xml, ...) listed in order.
inline std::string deck(const std::vector<std::string>& slides,
                        std::map<std::string, std::string> extra = {}, std::string_view pres_inner_extra = "") {
  std::string ids, rels;
  for (std::size_t i = 0; i < slides.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    // The first slide, i = 0, gets id 256, rId1 and slides/slide1.xml. Slide ids start at 256
    // because PresentationML allows none lower.
    ids += "<p:sldId id=\"" + std::to_string(256 + i) + "\" r:id=\"rId" + n + "\"/>";
    rels += rel("rId" + n, "slide", "slides/slide" + n + ".xml");
    // Because emplace leaves an existing key alone, a part the caller passed in extra under this
    // name wins over the generated one. The same holds for the two presentation parts below.
    extra.emplace("ppt/slides/slide" + n + ".xml", slides[i]);
  }
  extra.emplace("ppt/presentation.xml", presentation_xml("<p:sldIdLst>" + ids + "</p:sldIdLst>" +
                                                         std::string(pres_inner_extra)));
  extra.emplace("ppt/_rels/presentation.xml.rels", rels_xml(rels));
  return package(extra);
}

}  // namespace pptx_test
