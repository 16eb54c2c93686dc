// A presentation as an .odp package: one draw:page per slide on one master page of the deck's
// size, one automatic graphic style per element, pictures stored once under Pictures/.
#include <cmath>

#include "odf_text.h"
#include "velmora/odf/common.h"
#include "velmora/odf/odp.h"
#include "velmora/zipxml/xml_utils.h"
#include "velmora/zipxml/zip_builder.h"

namespace velmora_odf::odp {

using detail::fixed;
using detail::is_blank;
using detail::pt_to_cm;
using velmora_model::slides::SlideElement;
using velmora_model::slides::SlideElementKind;
using velmora_model::writer::TextAlign;
using velmora_zipxml::ZipBuilder;
using velmora_zipxml::xml_utils::xml_escape;

namespace {

constexpr std::string_view kMasterPage = "Default";

struct StoredPicture {
  std::string path;
  std::string media_type;
  std::string bytes;
};

const char* shape_type(ShapeKind k) {
  switch (k) {
    case ShapeKind::rect: return "rectangle";
    case ShapeKind::roundedRect: return "round-rectangle";
    case ShapeKind::ellipse: return "ellipse";
    case ShapeKind::triangle: return "isosceles-triangle";
    case ShapeKind::diamond: return "diamond";
    case ShapeKind::arrowRight: return "right-arrow";
    case ShapeKind::line: return "line";
    case ShapeKind::star: return "star5";
    case ShapeKind::callout: return "round-rectangular-callout";
  }
  return "rectangle";
}

const char* align_value(TextAlign a) {
  switch (a) {
    case TextAlign::center: return "center";
    case TextAlign::right: return "end";
    case TextAlign::justify: return "justify";
    case TextAlign::left: break;
  }
  return "start";
}

// One text:p per line; a trailing line feed gives a last, empty paragraph.
void paragraphs(std::string& out, std::string_view text) {
  for (;;) {
    std::size_t lf = text.find('\n');
    out += "<text:p>" + xml_escape(text.substr(0, lf)) + "</text:p>";
    if (lf == std::string_view::npos) return;
    text.remove_prefix(lf + 1);
  }
}

class DeckWriter {
 public:
  std::string styles;
  std::string body;
  std::vector<StoredPicture> pictures;

  void slide(const Presentation& deck, const Slide& s, std::size_t index) {
    std::string attrs;
    if (s.background && !s.background->empty() && s.background->front() == '#')
      attrs += " draw:fill=\"solid\" draw:fill-color=\"" + xml_escape(*s.background) + "\"";
    if (s.hidden) attrs += " presentation:visibility=\"hidden\"";
    if (deck.show_slide_numbers) attrs += " presentation:display-page-number=\"true\"";
    if (deck.footer_text && !is_blank(*deck.footer_text)) attrs += " presentation:display-footer=\"true\"";
    switch (s.transition) {
      case SlideTransition::none: break;
      case SlideTransition::fade: attrs += " smil:type=\"fade\""; break;
      case SlideTransition::slideLeft: attrs += " smil:type=\"pushWipe\" smil:direction=\"reverse\""; break;
      case SlideTransition::zoom: attrs += " smil:type=\"irisWipe\""; break;
    }
    const std::string index_text = std::to_string(index);
    body += "<draw:page draw:name=\"" + xml_escape(s.title.empty() ? "Slide " + index_text : s.title) + "\"";
    if (!attrs.empty()) {
      styles += "<style:style style:name=\"dp" + index_text +
                "\" style:family=\"drawing-page\"><style:drawing-page-properties" + attrs + "/></style:style>";
      body += " draw:style-name=\"dp" + index_text + "\"";
    }
    // Without a master page LibreOffice ignores the written page size.
    body += " draw:master-page-name=\"" + std::string(kMasterPage) + "\">";
    for (const SlideElement& e : s.elements) element(e);
    if (!is_blank(s.notes)) {
      body += "<presentation:notes><draw:frame svg:x=\"2cm\" svg:y=\"12cm\" svg:width=\"16cm\" svg:height=\"8cm\">"
              "<draw:text-box><text:p>" + xml_escape(s.notes) + "</text:p></draw:text-box></draw:frame></presentation:notes>";
    }
    body += "</draw:page>";
  }

 private:
  std::string graphic_style(const ElementStyle& st) {
    const std::string name = "gr" + std::to_string(++style_count_);
    styles += "<style:style style:name=\"" + name + "\" style:family=\"graphic\"><style:graphic-properties";
    if (st.fill) styles += " draw:fill=\"solid\" draw:fill-color=\"" + xml_escape(*st.fill) + "\"";
    else styles += " draw:fill=\"none\"";
    if (st.stroke) {
      double w = std::isnan(st.stroke_width_pt) ? 1.0 : std::max(st.stroke_width_pt, 1.0);
      styles += " draw:stroke=\"solid\" svg:stroke-color=\"" + xml_escape(*st.stroke) + "\" svg:stroke-width=\"" +
                pt_to_cm(w) + "\"";
    } else {
      styles += " draw:stroke=\"none\"";
    }
    if (std::fabs(st.opacity - 1.0) > 0.01) styles += " draw:opacity=\"" + fixed(st.opacity * 100.0, 0) + "%\"";
    styles += "/><style:paragraph-properties fo:text-align=\"";
    styles += align_value(st.align);
    styles += "\"/><style:text-properties fo:font-size=\"" + fixed(st.font_size_pt, 1) + "pt\"";
    if (st.text_color) styles += " fo:color=\"" + xml_escape(*st.text_color) + "\"";
    if (st.bold) styles += " fo:font-weight=\"bold\"";
    if (st.italic) styles += " fo:font-style=\"italic\"";
    styles += "/></style:style>";
    return name;
  }

  void element(const SlideElement& e) {
    const std::string style = graphic_style(e.style);
    std::string attrs = " draw:style-name=\"" + style + "\"";
    if (std::fabs(e.rotation_deg) > 0.01) attrs += " draw:transform=\"rotate(" + fixed(e.rotation_deg * -0.017453292519943295, 6) + ")\"";
    attrs += " svg:x=\"" + pt_to_cm(e.x_pt) + "\" svg:y=\"" + pt_to_cm(e.y_pt) + "\" svg:width=\"" + pt_to_cm(e.width_pt) +
             "\" svg:height=\"" + pt_to_cm(e.height_pt) + "\"";

    if (e.kind == SlideElementKind::image && e.image_data_url) {
      if (auto picture = detail::decode_picture(*e.image_data_url)) {
        std::string path = "Pictures/img" + std::to_string(pictures.size() + 1) + "." + picture->extension;
        body += "<draw:frame" + attrs + "><draw:image xlink:href=\"" + path +
                "\" xlink:type=\"simple\" xlink:show=\"embed\" xlink:actuate=\"onLoad\"/></draw:frame>";
        pictures.push_back({std::move(path), std::move(picture->media_type), std::move(picture->bytes)});
        return;
      }
    }
    if (e.kind == SlideElementKind::shape) {
      body += "<draw:custom-shape" + attrs + ">";
      if (e.text) paragraphs(body, *e.text);
      body += "<draw:enhanced-geometry draw:type=\"";
      body += shape_type(e.shape.value_or(ShapeKind::rect));
      body += "\"/></draw:custom-shape>";
      return;
    }
    if (e.kind == SlideElementKind::table && e.table) {
      std::size_t columns = 1;
      for (const auto& row : *e.table) columns = std::max(columns, row.size());
      body += "<draw:frame" + attrs + "><table:table><table:table-column table:number-columns-repeated=\"" +
              std::to_string(columns) + "\"/>";
      for (const auto& row : *e.table) {
        body += "<table:table-row>";
        for (const std::string& cell : row) body += "<table:table-cell><text:p>" + xml_escape(cell) + "</text:p></table:table-cell>";
        body += "</table:table-row>";
      }
      body += "</table:table></draw:frame>";
      return;
    }
    if (!e.text) return;
    body += "<draw:frame" + attrs + "><draw:text-box>";
    paragraphs(body, *e.text);
    body += "</draw:text-box></draw:frame>";
  }

  std::size_t style_count_ = 0;
};

std::string styles_xml(const Presentation& deck) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<office:document-styles xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
         " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
         " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" office:version=\"1.3\">\n"
         "  <office:styles/>\n"
         "  <office:automatic-styles>\n"
         "    <style:page-layout style:name=\"PM1\">\n"
         "      <style:page-layout-properties fo:page-width=\"" +
         pt_to_cm(deck.width_pt) + "\" fo:page-height=\"" + pt_to_cm(deck.height_pt) +
         "\" style:print-orientation=\"landscape\"/>\n"
         "    </style:page-layout>\n"
         "  </office:automatic-styles>\n"
         "  <office:master-styles>\n"
         "    <style:master-page style:name=\"" +
         std::string(kMasterPage) +
         "\" style:page-layout-name=\"PM1\"/>\n"
         "  </office:master-styles>\n"
         "</office:document-styles>";
}

}  // namespace

OdfResult<std::string> write_odp(const Presentation& deck) {
  DeckWriter w;
  for (std::size_t i = 0; i < deck.slides.size(); ++i) w.slide(deck, deck.slides[i], i + 1);

  std::string content =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
      " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
      " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
      " xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\""
      " xmlns:presentation=\"urn:oasis:names:tc:opendocument:xmlns:presentation:1.0\""
      " xmlns:smil=\"urn:oasis:names:tc:opendocument:xmlns:smil-compatible:1.0\""
      " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\""
      " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
      " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
      " xmlns:xlink=\"http://www.w3.org/1999/xlink\" office:version=\"1.3\">\n  <office:automatic-styles>";
  content.reserve(content.size() + w.styles.size() + w.body.size() + 256);
  content += w.styles;
  content += "</office:automatic-styles>\n  <office:body><office:presentation>";
  if (deck.footer_text && !is_blank(*deck.footer_text))
    content += "<presentation:footer-decl presentation:name=\"ftr1\">" + xml_escape(*deck.footer_text) + "</presentation:footer-decl>";
  content += w.body;
  content += "</office:presentation></office:body>\n</office:document-content>";

  ZipBuilder zip;
  VZ_TRY(zip.set_stored_first("mimetype", std::string(kOdpMediaType)));
  std::vector<std::pair<std::string, std::string>> listed;
  for (const StoredPicture& p : w.pictures) listed.emplace_back(p.path, p.media_type);
  VZ_TRY(zip.add_utf8("meta.xml", common::build_odf_meta_xml(deck.metadata)));
  VZ_TRY(zip.add_utf8("styles.xml", styles_xml(deck)));
  VZ_TRY(zip.add_utf8("content.xml", content));
  for (StoredPicture& p : w.pictures) VZ_TRY(zip.add_bytes(p.path, std::move(p.bytes)));
  // The manifest names every entry, preserved parts included: LibreOffice refuses a package
  // holding an unlisted entry.
  std::vector<velmora_model::common::PassthroughPart> kept;
  for (auto& part : common::odf_passthrough(deck.passthrough)) {
    if (part.path == "META-INF/manifest.xml" || zip.contains(part.path)) continue;
    listed.emplace_back(part.path, common::odf_media_type_for(part.path));
    kept.push_back(std::move(part));
  }
  VZ_TRY(zip.add_utf8("META-INF/manifest.xml", common::build_odf_manifest_xml(kOdpMediaType, listed)));
  VZ_TRY(zip.add_passthrough(kept));
  VZ_TRY_ASSIGN(std::string bytes, std::move(zip).finish());
  return bytes;
}

}  // namespace velmora_odf::odp
