// A text document as an .odt package: content.xml and styles.xml built as text in one pass
// over the blocks, pictures stored once under Pictures/.
#include <algorithm>
#include <chrono>
#include <ctime>

#include "odf_text.h"
#include "velmora/odf/common.h"
#include "velmora/odf/odt.h"
#include "velmora/zipxml/xml_utils.h"
#include "velmora/zipxml/zip_builder.h"

namespace velmora_odf::odt {

using detail::format_number;
using detail::is_blank;
using detail::pt_to_cm;
using detail::trim;
using velmora_model::writer::InlineNode;
using velmora_zipxml::ZipBuilder;
using velmora_zipxml::xml_utils::xml_escape;

namespace {

struct StoredPicture {
  std::string path;
  std::string media_type;
  std::string bytes;
};

// The time of the save (UTC) in the form change records carry: "YYYY-MM-DDTHH:MM:SS".
std::string save_time() {
  std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
  return buf;
}

class BodyWriter {
 public:
  std::string body;
  std::string styles =
      "<style:style style:name=\"P_center\" style:family=\"paragraph\"><style:paragraph-properties "
      "fo:text-align=\"center\"/></style:style>\n"
      "<style:style style:name=\"P_right\" style:family=\"paragraph\"><style:paragraph-properties "
      "fo:text-align=\"end\"/></style:style>\n"
      "<style:style style:name=\"P_justify\" style:family=\"paragraph\"><style:paragraph-properties "
      "fo:text-align=\"justify\"/></style:style>\n"
      "<style:style style:name=\"P_pagebreak\" style:family=\"paragraph\"><style:paragraph-properties "
      "fo:break-before=\"page\"/></style:style>";
  std::vector<StoredPicture> pictures;
  std::vector<std::pair<std::string, std::string>> changes;
  // Annotations written at the end of one top-level paragraph or heading (LibreOffice drops an
  // annotation standing directly in the body).
  const WriterBlock* comment_anchor = nullptr;
  std::string annotations;

  void block(const WriterBlock& b) {
    std::visit([&](const auto& v) { write(v, b); }, b.value);
  }

 private:
  static const char* align_style(TextAlign a) {
    switch (a) {
      case TextAlign::center: return " text:style-name=\"P_center\"";
      case TextAlign::right: return " text:style-name=\"P_right\"";
      case TextAlign::justify: return " text:style-name=\"P_justify\"";
      case TextAlign::left: break;
    }
    return "";
  }

  void close_paragraph(const WriterBlock& b, const char* tag) {
    if (&b == comment_anchor) body += annotations;
    body += "</";
    body += tag;
    body += '>';
  }

  void write(const WriterBlock::Paragraph& p, const WriterBlock& b) {
    body += "<text:p";
    body += align_style(p.align);
    body += '>';
    runs(p.runs);
    close_paragraph(b, "text:p");
  }
  void write(const WriterBlock::Heading& h, const WriterBlock& b) {
    int level = std::clamp<int>(h.level, 1, 6);
    body += "<text:h text:outline-level=\"" + std::to_string(level) + "\"";
    body += align_style(h.align);
    body += '>';
    runs(h.runs);
    close_paragraph(b, "text:h");
  }
  void list(const std::vector<std::vector<WriterBlock>>& items) {
    body += "<text:list>";
    for (const auto& item : items) {
      body += "<text:list-item>";
      for (const WriterBlock& child : item) block(child);
      body += "</text:list-item>";
    }
    body += "</text:list>";
  }
  void write(const WriterBlock::BulletList& l, const WriterBlock&) { list(l.items); }
  void write(const WriterBlock::OrderedList& l, const WriterBlock&) { list(l.items); }
  void write(const WriterBlock::Blockquote& q, const WriterBlock&) {
    for (const WriterBlock& child : q.blocks) block(child);
  }
  void write(const WriterBlock::CodeBlock& c, const WriterBlock&) { body += "<text:p>" + xml_escape(c.code) + "</text:p>"; }
  void write(const WriterBlock::Table& t, const WriterBlock&) {
    std::size_t columns = t.rows.empty() ? 1 : t.rows.front().cells.size();
    body += "<table:table table:name=\"Table1\"><table:table-column table:number-columns-repeated=\"" +
            std::to_string(columns) + "\"/>";
    for (const auto& row : t.rows) {
      body += "<table:table-row>";
      for (const auto& cell : row.cells) {
        body += "<table:table-cell>";
        for (const WriterBlock& child : cell.blocks) block(child);
        body += "</table:table-cell>";
      }
      body += "</table:table-row>";
    }
    body += "</table:table>";
  }
  void write(const WriterBlock::Image& img, const WriterBlock&) {
    auto picture = detail::decode_picture(img.data_url);
    if (!picture) return;
    std::string path = "Pictures/img" + std::to_string(pictures.size() + 1) + "." + picture->extension;
    body += "<text:p><draw:frame svg:width=\"" + pt_to_cm(img.width_pt.value_or(320.0)) + "\" svg:height=\"" +
            pt_to_cm(img.height_pt.value_or(200.0)) + "\"><draw:image xlink:href=\"" + path +
            "\" xlink:type=\"simple\" xlink:show=\"embed\" xlink:actuate=\"onLoad\"/></draw:frame></text:p>";
    pictures.push_back({std::move(path), std::move(picture->media_type), std::move(picture->bytes)});
  }
  void write(const WriterBlock::HorizontalRule&, const WriterBlock&) {
    body += "<text:p>\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500</text:p>";
  }
  void write(const WriterBlock::PageBreak&, const WriterBlock&) { body += "<text:p text:style-name=\"P_pagebreak\"/>"; }

  void runs(const std::vector<InlineNode>& nodes) {
    for (const InlineNode& n : nodes) {
      if (std::holds_alternative<InlineNode::LineBreak>(n.value)) {
        body += "<text:line-break/>";
      } else if (std::holds_alternative<InlineNode::PageNumber>(n.value)) {
        body += "<text:page-number/>";
      } else if (const auto* link = std::get_if<InlineNode::Link>(&n.value)) {
        body += "<text:a xlink:type=\"simple\" xlink:href=\"" + xml_escape(link->href) + "\">" + xml_escape(link->text) +
                "</text:a>";
      } else if (const auto* text = std::get_if<InlineNode::Text>(&n.value)) {
        text_run(*text);
      }
    }
  }

  void text_run(const InlineNode::Text& run) {
    const TextMarks& m = run.marks;
    std::string change;
    if (m.revision && (*m.revision == "ins" || *m.revision == "del")) {
      change = "ct" + std::to_string(changes.size() + 1);
      changes.emplace_back(change, *m.revision);
      body += "<text:change-start text:change-id=\"" + change + "\"/>";
    }
    const bool formatted = m.bold || m.italic || m.underline || m.strike || m.superscript || m.subscript ||
                           m.highlight || m.color || m.font_size_pt;
    if (!formatted) {
      body += xml_escape(run.text);
    } else {
      std::string name = "T" + std::to_string(++text_styles_);
      styles += "<style:style style:name=\"" + name + "\" style:family=\"text\"><style:text-properties";
      if (m.bold) styles += " fo:font-weight=\"bold\"";
      if (m.italic) styles += " fo:font-style=\"italic\"";
      if (m.underline) styles += " style:text-underline-style=\"solid\"";
      if (m.strike) styles += " style:text-line-through-style=\"solid\"";
      if (m.superscript) styles += " style:text-position=\"super 58%\"";
      else if (m.subscript) styles += " style:text-position=\"sub 58%\"";
      if (m.highlight) styles += " fo:background-color=\"" + xml_escape(*m.highlight) + "\"";
      if (m.color) styles += " fo:color=\"" + xml_escape(*m.color) + "\"";
      if (m.font_size_pt) styles += " fo:font-size=\"" + format_number(*m.font_size_pt) + "pt\"";
      styles += "/></style:style>";
      body += "<text:span text:style-name=\"" + name + "\">" + xml_escape(run.text) + "</text:span>";
    }
    if (!change.empty()) body += "<text:change-end text:change-id=\"" + change + "\"/>";
  }

  std::size_t text_styles_ = 0;
};

std::string annotation_xml(const WriterComment& c) {
  std::string out = "<office:annotation><dc:creator>" + xml_escape(c.author) + "</dc:creator><dc:date>" +
                    xml_escape(c.created_at) + "</dc:date>";
  std::string_view text = c.text;
  for (;;) {
    std::size_t lf = text.find('\n');
    out += "<text:p>" + xml_escape(text.substr(0, lf)) + "</text:p>";
    if (lf == std::string_view::npos) break;
    text.remove_prefix(lf + 1);
  }
  return out + "</office:annotation>";
}

std::string tracked_changes_xml(const std::vector<std::pair<std::string, std::string>>& changes,
                                const velmora_model::common::DocumentMetadata& meta) {
  if (changes.empty()) return {};
  const std::string creator = is_blank(meta.author) ? std::string("Velmora") : meta.author;
  // LibreOffice drops every change of a file whose change records carry no date.
  const std::string date = meta.modified_at && !is_blank(*meta.modified_at) ? *meta.modified_at : save_time();
  std::string info = "<office:change-info><dc:creator>" + xml_escape(creator) + "</dc:creator><dc:date>" +
                     xml_escape(date) + "</dc:date></office:change-info>";
  std::string out = "<text:tracked-changes>";
  for (const auto& [id, kind] : changes) {
    const char* element = kind == "ins" ? "text:insertion" : "text:deletion";
    out += "<text:changed-region xml:id=\"" + id + "\" text:id=\"" + id + "\"><" + element + ">" + info + "</" +
           element + "></text:changed-region>";
  }
  return out + "</text:tracked-changes>";
}

std::string header_footer_paragraph(const HeaderFooter& hf, bool page_number) {
  std::string out = "<text:p>";
  bool any = false;
  if (!hf.left.empty() || !hf.right.empty()) {
    out += xml_escape(hf.left) + "<text:tab/>" + xml_escape(hf.center) + "<text:tab/>" + xml_escape(hf.right);
    any = true;
  } else {
    out += xml_escape(hf.center);
    any = !hf.center.empty();
  }
  if (page_number) out += std::string(any ? " " : "") + "<text:page-number/>";
  return out + "</text:p>";
}

std::string styles_xml(const WriterDocument& doc) {
  const PageSetup& p = doc.page_setup;
  const double width = p.landscape ? p.height_pt : p.width_pt;
  const double height = p.landscape ? p.width_pt : p.height_pt;
  std::string columns;
  if (p.columns > 1) {
    columns = "<style:columns fo:column-count=\"" + std::to_string(std::min<int>(p.columns, 3)) +
              "\" fo:column-gap=\"0.7cm\"/>";
  }
  std::string watermark;
  if (p.watermark && !is_blank(*p.watermark)) {
    watermark =
        "<draw:custom-shape draw:name=\"PowerPlusWaterMarkObject\" svg:width=\"14cm\" svg:height=\"3cm\"><text:p>" +
        xml_escape(trim(*p.watermark)) + "</text:p></draw:custom-shape>";
  }
  const HeaderFooter& h = doc.header;
  const HeaderFooter& f = doc.footer;
  std::string header_footer;
  const bool header_text = !h.left.empty() || !h.center.empty() || !h.right.empty();
  if (header_text || !watermark.empty()) {
    header_footer += "<style:header>" + watermark + (header_text ? header_footer_paragraph(h, false) : "") +
                     "</style:header>";
  }
  if (!f.left.empty() || !f.center.empty() || !f.right.empty() || f.show_page_number) {
    header_footer += "<style:footer>" + header_footer_paragraph(f, f.show_page_number) + "</style:footer>";
  }
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<office:document-styles xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
      " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
      " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
      " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
      " xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\""
      " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" office:version=\"1.3\">\n"
      "  <office:styles>\n"
      "    <style:default-style style:family=\"paragraph\"><style:text-properties fo:font-size=\"11pt\"/></style:default-style>\n"
      "  </office:styles>\n"
      "  <office:automatic-styles>\n"
      "    <style:page-layout style:name=\"Mpm1\">\n"
      "      <style:page-layout-properties fo:page-width=\"" +
      pt_to_cm(width) + "\" fo:page-height=\"" + pt_to_cm(height) + "\" style:print-orientation=\"" +
      (p.landscape ? "landscape" : "portrait") + "\" fo:margin-top=\"" + pt_to_cm(p.margins.top_pt) +
      "\" fo:margin-bottom=\"" + pt_to_cm(p.margins.bottom_pt) + "\" fo:margin-left=\"" + pt_to_cm(p.margins.left_pt) +
      "\" fo:margin-right=\"" + pt_to_cm(p.margins.right_pt) + "\"";
  out += columns.empty() ? "/>\n" : ">" + columns + "</style:page-layout-properties>\n";
  out +=
      "    </style:page-layout>\n"
      "  </office:automatic-styles>\n"
      "  <office:master-styles>\n"
      "    <style:master-page style:name=\"Standard\" style:page-layout-name=\"Mpm1\"";
  out += header_footer.empty() ? "/>\n" : ">" + header_footer + "</style:master-page>\n";
  out +=
      "  </office:master-styles>\n"
      "</office:document-styles>";
  return out;
}

}  // namespace

OdfResult<std::string> write_odt(const WriterDocument& doc) {
  BodyWriter w;
  for (const WriterBlock& b : doc.blocks) {
    if (std::holds_alternative<WriterBlock::Paragraph>(b.value) || std::holds_alternative<WriterBlock::Heading>(b.value))
      w.comment_anchor = &b;
  }
  for (const WriterComment& c : doc.comments) w.annotations += annotation_xml(c);
  for (const WriterBlock& b : doc.blocks) w.block(b);
  if (!w.comment_anchor && !w.annotations.empty()) w.body += "<text:p>" + w.annotations + "</text:p>";

  std::string content =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
      " xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
      " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
      " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
      " xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\""
      " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\""
      " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
      " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
      " xmlns:xlink=\"http://www.w3.org/1999/xlink\" office:version=\"1.3\">\n  <office:automatic-styles>";
  content.reserve(content.size() + w.styles.size() + w.body.size() + 256);
  content += w.styles;
  content += "</office:automatic-styles>\n  <office:body><office:text>";
  content += tracked_changes_xml(w.changes, doc.metadata);
  content += w.body;
  content += "</office:text></office:body>\n</office:document-content>";

  ZipBuilder zip;
  VZ_TRY(zip.set_stored_first("mimetype", std::string(kOdtMediaType)));
  std::vector<std::pair<std::string, std::string>> listed;
  for (const StoredPicture& p : w.pictures) listed.emplace_back(p.path, p.media_type);
  VZ_TRY(zip.add_utf8("meta.xml", common::build_odf_meta_xml(doc.metadata)));
  VZ_TRY(zip.add_utf8("styles.xml", styles_xml(doc)));
  VZ_TRY(zip.add_utf8("content.xml", content));
  for (StoredPicture& p : w.pictures) VZ_TRY(zip.add_bytes(p.path, std::move(p.bytes)));
  // The manifest names every entry, preserved parts included: LibreOffice refuses a package
  // holding an unlisted entry.
  std::vector<velmora_model::common::PassthroughPart> kept;
  for (auto& part : common::odf_passthrough(doc.passthrough)) {
    if (part.path == "META-INF/manifest.xml" || zip.contains(part.path)) continue;
    listed.emplace_back(part.path, common::odf_media_type_for(part.path));
    kept.push_back(std::move(part));
  }
  VZ_TRY(zip.add_utf8("META-INF/manifest.xml", common::build_odf_manifest_xml(kOdtMediaType, listed)));
  VZ_TRY(zip.add_passthrough(kept));
  VZ_TRY_ASSIGN(std::string bytes, std::move(zip).finish());
  return bytes;
}

}  // namespace velmora_odf::odt
