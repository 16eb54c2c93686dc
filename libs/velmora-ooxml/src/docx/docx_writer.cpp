// write_docx: the package around the body writer: fixed style and numbering parts, one header
// and footer, the comments, media and the parts a read file carried through.
#include "velmora/ooxml/docx_writer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <span>
#include <unordered_map>
#include <utility>

#include "docx/docx_body_writer.h"
#include "docx/docx_kept_parts.h"
#include "docx/docx_shared.h"
#include "velmora/model/writer/comment_anchors.h"
#include "velmora/model/writer/header_fields.h"
#include "velmora/model/writer/notes.h"
#include "velmora/ooxml/rels.h"
#include "velmora/zipxml/zip_builder.h"
#include "velmora/zipxml/xml_utils.h"
#include "velmora/json/base64.h"
#include "velmora/model/common/change_recording.h"
#include "velmora/model/common/package_family.h"

namespace velmora_ooxml::docx {
namespace {

using detail::BodyWriter;
using detail::DocRel;
using detail::round_units;
using velmora_model::common::PageSetup;
using velmora_model::writer::HeaderFooter;
using velmora_model::writer::WriterComment;
using velmora_zipxml::xml_utils::xml_escape;

constexpr std::string_view kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr std::string_view kRelTypes = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

constexpr std::string_view kPackageRels =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">\n"
    "  <Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    "officeDocument\" Target=\"word/document.xml\"/>\n"
    "  <Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/"
    "core-properties\" Target=\"docProps/core.xml\"/>\n"
    "</Relationships>";

constexpr std::string_view kStyles[] = {
    "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/><w:rPr><w:rFonts "
    "w:ascii=\"Calibri\" w:hAnsi=\"Calibri\"/><w:sz w:val=\"22\"/></w:rPr></w:style>",
    "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/><w:rPr><w:b/><w:sz "
    "w:val=\"44\"/><w:color w:val=\"0F2238\"/></w:rPr></w:style>",
    "<w:style w:type=\"paragraph\" w:styleId=\"Heading2\"><w:name w:val=\"heading 2\"/><w:rPr><w:b/><w:sz "
    "w:val=\"34\"/><w:color w:val=\"0E6785\"/></w:rPr></w:style>",
    "<w:style w:type=\"paragraph\" w:styleId=\"Heading3\"><w:name w:val=\"heading 3\"/><w:rPr><w:b/><w:sz "
    "w:val=\"28\"/></w:rPr></w:style>",
    "<w:style w:type=\"paragraph\" w:styleId=\"Heading4\"><w:name w:val=\"heading 4\"/><w:rPr><w:b/><w:sz "
    "w:val=\"24\"/></w:rPr></w:style>",
    "<w:style w:type=\"paragraph\" w:styleId=\"Heading5\"><w:name w:val=\"heading 5\"/><w:rPr><w:b/><w:sz "
    "w:val=\"22\"/></w:rPr></w:style>",
    "<w:style w:type=\"paragraph\" w:styleId=\"Heading6\"><w:name w:val=\"heading 6\"/><w:rPr><w:b/><w:i/><w:sz "
    "w:val=\"22\"/></w:rPr></w:style>",
    "<w:style w:type=\"paragraph\" w:styleId=\"Quote\"><w:name w:val=\"Quote\"/><w:rPr><w:i/><w:color "
    "w:val=\"475569\"/></w:rPr></w:style>",
};

// The writer's own lists are wrapped in markers so that a later save replaces them instead of
// adding them again.
constexpr std::string_view kListsBegin = "<!--velmora-lists-->";
constexpr std::string_view kListsEnd = "<!--/velmora-lists-->";

// The face and size a level's label is drawn in, where it has its own.
std::string label_props(const detail::LevelLabel& label) {
  if (!label.font && !label.size_pt) return {};
  std::string out = "<w:rPr>";
  if (label.font) {
    out += "<w:rFonts w:ascii=\"" + xml_escape(*label.font) + "\" w:hAnsi=\"" + xml_escape(*label.font) + "\" w:hint=\"default\"/>";
  }
  if (label.size_pt) {
    const std::string half_points = std::to_string(std::lround(*label.size_pt * 2));
    out += "<w:sz w:val=\"" + half_points + "\"/><w:szCs w:val=\"" + half_points + "\"/>";
  }
  return out + "</w:rPr>";
}

std::string list_level(unsigned level, const detail::LevelLabel& label) {
  const std::int64_t hanging = label.hanging_twips.value_or(360);
  const std::string hang = hanging >= 0 ? "w:hanging=\"" + std::to_string(hanging) + "\"" : "w:firstLine=\"" + std::to_string(-hanging) + "\"";
  return "<w:lvl w:ilvl=\"" + std::to_string(level) + "\"><w:start w:val=\"" + std::to_string(label.start) +
         "\"/><w:numFmt w:val=\"" + xml_escape(label.format) + "\"/><w:lvlText w:val=\"" + xml_escape(label.text) +
         "\"/><w:lvlJc w:val=\"left\"/><w:pPr><w:ind w:left=\"" +
         std::to_string(label.left_twips.value_or(detail::list_text_indent(level))) + "\" " + hang + "/></w:pPr>" +
         label_props(label) + "</w:lvl>";
}

// Bullets at every level, each level indented one step further.
std::string bullet_abstract(unsigned id) {
  std::string out = "<w:abstractNum w:abstractNumId=\"" + std::to_string(id) + "\"><w:multiLevelType w:val=\"hybridMultilevel\"/>";
  for (unsigned level = 0; level < 9; ++level) {
    out += list_level(level, {"bullet", "\xE2\x80\xA2", 1});
  }
  return out + "</w:abstractNum>";
}

// The levels of a numbered list's instance: its own labels where it has them, else decimal
// numbers "%k." counting from 1. Without its id, so equal ones are written once.
std::string ordered_levels(const detail::OrderedNum& num) {
  std::string out;
  for (unsigned level = 0; level < 9; ++level) {
    const auto it = num.levels.find(level);
    out += list_level(level, it != num.levels.end() ? it->second
                                                    : detail::LevelLabel{"decimal", "%" + std::to_string(level + 1) + ".", 1});
  }
  return out;
}

// A numbering part without the lists an earlier save added.
std::string without_our_lists(std::string numbering) {
  for (;;) {
    const std::size_t from = numbering.find(kListsBegin);
    if (from == std::string::npos) break;
    const std::size_t to = numbering.find(kListsEnd, from);
    if (to == std::string::npos) break;
    numbering.erase(from, to + kListsEnd.size() - from);
  }
  return numbering;
}

// Content types of the parts the writer names and of the kept parts that need one of their own;
// every other part gets a Default by its extension.
const std::map<std::string, std::string, std::less<>>& override_types() {
  static const std::map<std::string, std::string, std::less<>> kTypes = {
      {"word/document.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"},
      {"word/styles.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"},
      {"word/numbering.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml"},
      {"word/header1.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml"},
      {"word/footer1.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml"},
      {"word/comments.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.comments+xml"},
      {"docProps/core.xml", "application/vnd.openxmlformats-package.core-properties+xml"},
      {"docProps/app.xml", "application/vnd.openxmlformats-officedocument.extended-properties+xml"},
      {"docProps/custom.xml", "application/vnd.openxmlformats-officedocument.custom-properties+xml"},
      {"word/settings.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml"},
      {"word/fontTable.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.fontTable+xml"},
      {"word/webSettings.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.webSettings+xml"},
      {"word/footnotes.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.footnotes+xml"},
      {"word/endnotes.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.endnotes+xml"},
  };
  return kTypes;
}

// Headers, footers and themes come numbered.
std::optional<std::string> numbered_part_type(std::string_view part) {
  auto numbered = [&](std::string_view prefix) {
    if (!part.starts_with(prefix) || !part.ends_with(".xml")) return false;
    const std::string_view digits = part.substr(prefix.size(), part.size() - prefix.size() - 4);
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (numbered("word/header")) return "application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml";
  if (numbered("word/footer")) return "application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml";
  if (numbered("word/theme/theme")) return "application/vnd.openxmlformats-officedocument.theme+xml";
  return std::nullopt;
}

std::string default_type(const std::string& ext) {
  static const std::map<std::string, std::string, std::less<>> kTypes = {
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
      {"ttf", "application/x-font-ttf"},
      {"otf", "application/vnd.ms-opentype"},
      {"odttf", "application/vnd.openxmlformats-officedocument.obfuscatedFont"},
      {"fntdata", "application/x-fontdata"},
      {"bin", "application/vnd.openxmlformats-officedocument.oleObject"},
      {"vml", "application/vnd.openxmlformats-officedocument.vmlDrawing"},
      {"txt", "text/plain"},
  };
  if (auto it = kTypes.find(ext); it != kTypes.end()) return it->second;
  return "application/octet-stream";
}

std::string content_types_xml(const std::vector<std::string>& names) {
  std::string out(kXmlHead);
  out += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">\n";
  // Defaults for the fixed extensions first, then for every further extension in the package.
  std::vector<std::string> exts = {"rels", "xml", "png", "jpg", "gif", "svg"};
  for (const std::string& name : names) {
    const std::size_t slash = name.rfind('/');
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) continue;
    const std::string ext = detail::ascii_lower(std::string_view(name).substr(dot + 1));
    if (std::find(exts.begin(), exts.end(), ext) == exts.end()) exts.push_back(ext);
  }
  std::sort(exts.begin() + 6, exts.end());
  for (const std::string& ext : exts) {
    out += "  <Default Extension=\"" + xml_escape(ext) + "\" ContentType=\"" + default_type(ext) + "\"/>\n";
  }
  std::map<std::string, std::string> overrides;
  for (const std::string& name : names) {
    if (auto it = override_types().find(name); it != override_types().end()) {
      overrides.emplace(name, it->second);
    } else if (auto type = numbered_part_type(name)) {
      overrides.emplace(name, *type);
    }
  }
  for (const auto& [part, type] : overrides) {
    out += "  <Override PartName=\"/" + xml_escape(part) + "\" ContentType=\"" + type + "\"/>\n";
  }
  // A part without extension would have no type; name each one.
  for (const std::string& name : names) {
    const std::size_t slash = name.rfind('/');
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) continue;
    out += "  <Override PartName=\"/" + xml_escape(name) + "\" ContentType=\"application/octet-stream\"/>\n";
  }
  out += "</Types>";
  return out;
}

constexpr std::string_view kNoteNamespaces =
    " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"";

std::string rels_part_xml(const std::vector<DocRel>& rels) {
  std::string out(kXmlHead.substr(0, kXmlHead.size() - 1));
  out += "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  for (const DocRel& r : rels) {
    out += "<Relationship Id=\"" + r.id + "\" Type=\"" + r.type + "\" Target=\"" + xml_escape(r.target) + "\"" +
           (r.external ? " TargetMode=\"External\"" : "") + "/>";
  }
  out += "</Relationships>";
  return out;
}

// The footnotes or endnotes part and its relationships: the separators the format expects, then
// each note of that kind, its number shown by the file's own reference mark.
struct NotesPart {
  std::string xml;
  std::vector<DocRel> rels;
};

std::string twips(double pt) { return std::to_string(round_units(pt, 20.0)); }

// `other_refs`: references to the headers and footers of other pages, `title_page`: whether the
// first page shows its own.
// A section's page: its size the way it lies, its margins and its columns.
std::string page_xml(const PageSetup& page, std::string_view looks = {}, const detail::KeptSection* kept = nullptr) {
  // The model keeps the shorter side as the width; a turned page is written the way it lies.
  double w = page.width_pt, h = page.height_pt;
  if (page.landscape) std::swap(w, h);
  std::string out = "<w:pgSz w:w=\"" + twips(w) + "\" w:h=\"" + twips(h) + "\"";
  if (page.landscape) out += " w:orient=\"landscape\"";
  out += "/><w:pgMar w:top=\"" + twips(page.margins.top_pt) + "\" w:right=\"" + twips(page.margins.right_pt) +
         "\" w:bottom=\"" + twips(page.margins.bottom_pt) + "\" w:left=\"" + twips(page.margins.left_pt) + "\"/>";
  out += looks;
  // The file's own columns, while the section still has as many.
  if (kept && !kept->columns.empty() && kept->column_count == page.columns) {
    out += kept->columns;
  } else if (page.columns >= 2) {
    out += "<w:cols w:num=\"" + std::to_string(std::min<unsigned>(page.columns, 3)) + "\" w:space=\"720\"/>";
  }
  return out;
}

// How a section begins after the one before, where not on a new page.
std::string start_xml(velmora_model::writer::SectionStart start) {
  using velmora_model::writer::SectionStart;
  switch (start) {
    case SectionStart::continuous:
      return "<w:type w:val=\"continuous\"/>";
    case SectionStart::even_page:
      return "<w:type w:val=\"evenPage\"/>";
    case SectionStart::odd_page:
      return "<w:type w:val=\"oddPage\"/>";
    case SectionStart::next_page:
      break;
  }
  return {};
}

std::string section_xml(const PageSetup& page, std::string_view header_rel, std::string_view footer_rel,
                        std::string_view other_refs, bool title_page, velmora_model::writer::SectionStart start,
                        const detail::KeptSection& kept) {
  std::string out = "<w:sectPr>";
  if (!header_rel.empty()) out += "<w:headerReference w:type=\"default\" r:id=\"" + std::string(header_rel) + "\"/>";
  if (!footer_rel.empty()) out += "<w:footerReference w:type=\"default\" r:id=\"" + std::string(footer_rel) + "\"/>";
  out += std::string(other_refs) + start_xml(start) + page_xml(page, kept.looks, &kept);
  if (title_page) out += "<w:titlePg/>";
  out += "</w:sectPr>";
  return out;
}

// The page of the section a block ends, where it is a section's break.
const PageSetup* section_page(const velmora_model::writer::WriterBlock& block) {
  const auto* brk = std::get_if<velmora_model::writer::WriterBlock::PageBreak>(&block.value);
  return brk ? brk->section.get() : nullptr;
}

double text_width_twips(const PageSetup& page) {
  const double w = page.landscape ? page.height_pt : page.width_pt;
  const double text = (w - page.margins.left_pt - page.margins.right_pt) * 20.0;
  return std::isfinite(text) && text >= 720 ? text : 9026;
}

// The id a comment carries in the file: its own when all digits, else its position.
std::string comment_file_id(const WriterComment& c, std::size_t k) {
  const std::string id = c.id.empty() ? "0" : c.id;
  const bool digits = std::all_of(id.begin(), id.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
  return digits ? id : std::to_string(k);
}

}  // namespace

namespace {

// One of the three texts as runs, its fields as simple fields holding what they showed.
std::string hf_part_runs(const HeaderFooter& hf, std::string_view part) {
  const std::string& text = velmora_model::writer::part_text(hf, part);
  auto run = [](std::string_view t) { return "<w:r><w:t xml:space=\"preserve\">" + xml_escape(t) + "</w:t></w:r>"; };
  std::string out;
  std::size_t at = 0;
  for (const auto& span : velmora_model::writer::field_spans(hf, part)) {
    if (span.begin > at) out += run(std::string_view(text).substr(at, span.begin - at));
    at = span.end;
    // A page number turned off is left out.
    if (!hf.show_page_number && velmora_model::writer::field_kind(span.field->code) == "PAGE") continue;
    out += "<w:fldSimple w:instr=\" " + xml_escape(span.field->code) + " \">" +
           (span.field->shown.empty() ? std::string() : run(span.field->shown)) + "</w:fldSimple>";
  }
  if (at == 0 || at < text.size()) out += run(std::string_view(text).substr(at));
  return out;
}

}  // namespace

std::string build_hf_xml(std::string_view root, const HeaderFooter& hf, const std::optional<std::string>& watermark,
                         double text_width_pt) {
  // A page number standing among the words is already there.
  const std::string page = hf.show_page_number && !velmora_model::writer::has_field(hf, "PAGE")
                               ? "<w:r><w:t xml:space=\"preserve\"> </w:t></w:r><w:fldSimple w:instr=\" PAGE \"/>"
                               : "";
  std::string para;
  if (hf.left.empty() && hf.right.empty()) {
    para = "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr>" + hf_part_runs(hf, "center") + page + "</w:p>";
  } else {
    // Tabs only up to the last part that holds something: other readers take a trailing tab for
    // text of the header.
    const int parts = !hf.right.empty() || !page.empty() ? 3 : !hf.center.empty() ? 2 : 1;
    para =
        "<w:p><w:pPr><w:tabs><w:tab w:val=\"center\" w:pos=\"" + twips(text_width_pt / 2) +
        "\"/><w:tab w:val=\"right\" w:pos=\"" + twips(text_width_pt) + "\"/></w:tabs>"
        "</w:pPr>" + hf_part_runs(hf, "left");
    if (parts >= 2) para += "<w:r><w:tab/></w:r>" + hf_part_runs(hf, "center");
    if (parts == 3) para += "<w:r><w:tab/></w:r>" + hf_part_runs(hf, "right");
    para += page + "</w:p>";
  }
  std::string mark;
  if (watermark) {
    const std::string_view text = detail::trim_ascii(*watermark);
    if (!text.empty()) {
      mark =
          "<w:p><w:r><w:pict><v:shape id=\"PowerPlusWaterMarkObject\" style=\"position:absolute;margin-left:0;"
          "margin-top:0;width:468pt;height:117pt;rotation:315;z-index:-251654144;mso-position-horizontal:center;"
          "mso-position-vertical:center\" fillcolor=\"#c0c0c0\" stroked=\"f\"><v:textpath style=\"font-family:&quot;"
          "Calibri&quot;;font-size:1pt\" string=\"" + xml_escape(text) + "\"/></v:shape></w:pict></w:r></w:p>";
    }
  }
  std::string out(kXmlHead);
  out += "<w:";
  out += root;
  out += " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
         "xmlns:v=\"urn:schemas-microsoft-com:vml\">\n";
  out += para + mark + "\n</w:";
  out += root;
  out += ">";
  return out;
}

std::string build_comments_xml(const std::vector<WriterComment>& comments, const std::vector<bool>& anchored_quotes) {
  auto anchored = [&](std::size_t k) { return k < anchored_quotes.size() && anchored_quotes[k]; };
  std::string out(kXmlHead);
  out += "<w:comments xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">";
  for (std::size_t k = 0; k < comments.size(); ++k) {
    const WriterComment& c = comments[k];
    out += "<w:comment w:id=\"" + comment_file_id(c, k) + "\" w:author=\"" + xml_escape(c.author) +
           "\" w:date=\"" + xml_escape(c.created_at) + "\" w:initials=\"" + (c.resolved ? "DONE" : "VM") + "\">";
    // The quote rides along only when the text no longer holds it: elsewhere the comment's range
    // says what it is about, and other programs would show the quote as part of the comment.
    if (!detail::trim_ascii(c.quote).empty() && !anchored(k)) {
      out += "<w:p><w:pPr><w:pStyle w:val=\"CommentQuote\"/></w:pPr><w:r><w:t xml:space=\"preserve\">" +
             xml_escape(c.quote) + "</w:t></w:r></w:p>";
    }
    std::size_t start = 0;
    while (true) {
      const std::size_t lf = c.text.find('\n', start);
      const std::string_view piece = std::string_view(c.text).substr(start, lf == std::string::npos ? std::string::npos : lf - start);
      out += "<w:p><w:r><w:t xml:space=\"preserve\">" + xml_escape(piece) + "</w:t></w:r></w:p>";
      if (lf == std::string::npos) break;
      start = lf + 1;
    }
    out += "</w:comment>";
  }
  out += "</w:comments>";
  return out;
}

OoxmlResult<std::string> write_docx(const WriterDocument& doc) {
  using detail::kept_part;
  // A header or footer that still reads as the document's is written back as it was read, with
  // its own fields, pictures and paragraph look.
  const auto kept_header = detail::reusable_header_footer(doc.passthrough, true, doc.header, doc.page_setup.watermark);
  const auto kept_footer = detail::reusable_header_footer(doc.passthrough, false, doc.footer, std::nullopt);
  // A part written anew never takes the name of a kept one: the kept first-page header may live
  // in header1.xml, a kept header's picture in the media folder.
  std::set<std::string, std::less<>> taken;
  for (const auto& part : doc.passthrough) taken.insert(part.path);
  auto fresh = [&](std::string_view stem) {
    std::string path;
    for (unsigned k = 1;; ++k) {
      path = "word/" + std::string(stem) + std::to_string(k) + ".xml";
      if (!taken.contains(path) && !taken.contains(detail::rels_part_of(path))) break;
    }
    taken.insert(path);
    return path;
  };
  const std::string header_path = kept_header ? *kept_header : fresh("header");
  const std::string footer_path = kept_footer ? *kept_footer : fresh("footer");
  std::vector<DocRel> rels = {
      {"rId1", std::string(kRelTypes) + "styles", "styles.xml", false},
      {"rId2", std::string(kRelTypes) + "numbering", "numbering.xml", false},
      {"rId3", std::string(kRelTypes) + "header", header_path.substr(5), false},
      {"rId4", std::string(kRelTypes) + "footer", footer_path.substr(5), false},
  };
  std::vector<std::pair<std::string, std::string>> media;
  // The body is written straight into the part, which is then moved into the archive: a large
  // document is never copied whole.
  std::string document(kXmlHead);
  document.reserve(4096 + doc.blocks.size() * 512);
  document +=
      "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
      "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
      "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
      "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">\n<w:body>";
  BodyWriter writer{document, rels, media};
  writer.taken_paths = &taken;
  std::optional<std::string> kept_styles = kept_part(doc.passthrough, "word/styles.xml");
  auto paragraph_styles = kept_styles ? detail::style_ids(*kept_styles, "paragraph") : std::set<std::string, std::less<>>{};
  // An OpenDocument file's own paragraph styles go into the style sheet, and its paragraphs name them.
  const auto odf_sheet = kept_styles ? std::nullopt : kept_part(doc.passthrough, "styles.xml");
  auto odf_style_lines = odf_sheet ? detail::odf_paragraph_style_lines(*odf_sheet) : std::map<std::string, std::string, std::less<>>{};
  // Its "Quote" paragraphs are in our sheet's own Quote.
  if (odf_style_lines.contains("Quote")) paragraph_styles.insert("Quote");
  std::erase_if(odf_style_lines, [](const auto& style) { return style.first == "Normal" || style.first == "Quote"; });
  for (const auto& [id, line] : odf_style_lines) paragraph_styles.insert(id);
  const auto table_styles = kept_styles ? detail::style_ids(*kept_styles, "table") : std::set<std::string, std::less<>>{};
  writer.paragraph_styles = &paragraph_styles;
  auto character_styles = kept_styles ? detail::style_ids(*kept_styles, "character") : std::set<std::string, std::less<>>{};
  // And its character styles, where their names are no paragraph style's (docx ids are shared).
  auto odf_character_lines =
      odf_sheet ? detail::odf_character_style_lines(*odf_sheet) : std::map<std::string, std::string, std::less<>>{};
  std::erase_if(odf_character_lines, [&](const auto& style) {
    return paragraph_styles.contains(style.first) || style.first == "Normal" || style.first.starts_with("Heading");
  });
  for (const auto& [id, line] : odf_character_lines) character_styles.insert(id);
  writer.character_styles = &character_styles;
  writer.table_styles = &table_styles;
  const DocxNumbering table_facts = parse_docx_numbering({}, kept_styles.value_or(std::string()));
  const std::optional<std::string> kept_settings = kept_part(doc.passthrough, "word/settings.xml");
  const bool indent_to_text = !kept_settings || docx_compatibility_mode(*kept_settings) < 15;
  writer.table_facts = &table_facts;
  writer.indent_to_text = indent_to_text;

  // The numbering a read file defined stays; the writer's lists take the next free ids.
  std::optional<std::string> kept_numbering = kept_part(doc.passthrough, "word/numbering.xml");
  if (kept_numbering) kept_numbering = without_our_lists(std::move(*kept_numbering));
  const detail::NumberingIds ids = kept_numbering ? detail::numbering_ids(*kept_numbering) : detail::NumberingIds{};
  const unsigned abstract_base = ids.abstract_max ? *ids.abstract_max + 1 : 0;
  writer.bullet_num_id = ids.num_max ? *ids.num_max + 1 : 1;
  writer.next_num_id = writer.bullet_num_id + 1;
  // The numbers of an odt's headings, which its outline gives them.
  std::set<unsigned> outline_levels;
  const auto odf_styles_kept = kept_part(doc.passthrough, "styles.xml");
  const std::string outline = odf_styles_kept && !kept_part(doc.passthrough, "word/styles.xml")
                                  ? detail::odf_outline_levels(*odf_styles_kept, &outline_levels)
                                  : std::string();
  if (!outline.empty()) {
    writer.outline_num_id = writer.next_num_id++;
    writer.outline_levels = &outline_levels;
  }
  const auto odf_lists = odf_styles_kept && !kept_part(doc.passthrough, "word/styles.xml")
                              ? detail::odf_list_levels(*odf_styles_kept)
                              : std::map<std::string, std::map<unsigned, detail::LevelLabel>, std::less<>>{};
  writer.odf_lists = &odf_lists;

  const auto anchors = velmora_model::writer::locate_comment_anchors(doc);
  for (std::size_t k = 0; k < doc.comments.size(); ++k) {
    // A comment whose quote is not in the text marks the document's first paragraph.
    const auto anchor = anchors[k].value_or(velmora_model::writer::CommentAnchor{});
    const std::string id = xml_escape(comment_file_id(doc.comments[k], k));
    writer.anchors[anchor.start.block].push_back({anchor.start.offset, true, id});
    writer.anchors[anchor.end.block].push_back({anchor.end.offset, false, id});
  }
  for (auto& [block, marks] : writer.anchors) {
    std::stable_sort(marks.begin(), marks.end(), [](const auto& a, const auto& b) {
      return a.offset != b.offset ? a.offset < b.offset : a.start > b.start;
    });
  }

  PageSetup page = doc.page_setup;
  velmora_model::common::sanitize_page_setup(page);
  const double width = text_width_twips(page);

  // Notes the editor keeps at the end of the text go into the notes parts; their markers become
  // the file's own references.
  const auto notes = velmora_model::writer::find_notes(doc.blocks);
  std::vector<unsigned> note_ids;
  std::unordered_map<const velmora_model::writer::InlineNode*, std::string> note_refs;
  if (notes) {
    unsigned counts[2] = {0, 0};
    for (const auto& note : notes->notes) note_ids.push_back(++counts[note.endnote ? 1 : 0]);
    for (const auto& [node, index] : notes->markers) {
      std::string ref = "<w:r>";
      BodyWriter props{ref, rels, media};
      props.run_props(std::get<velmora_model::writer::InlineNode::Text>(node->value).marks);
      ref += notes->notes[index].endnote ? "<w:endnoteReference w:id=\"" : "<w:footnoteReference w:id=\"";
      ref += std::to_string(note_ids[index]) + "\"/></w:r>";
      note_refs.emplace(node, std::move(ref));
    }
    writer.note_refs = &note_refs;
  }
  const std::size_t body_end = notes ? notes->body_end : doc.blocks.size();
  // A break that ends a section closes it with a paragraph holding the section's page; the
  // references to the headers and footers go in once they are known. Each section's tables share
  // out its own text width.
  std::vector<std::pair<std::size_t, const velmora_model::writer::WriterBlock::PageBreak*>> section_ref_spots;
  std::vector<std::size_t> section_title_spots;  // where a section's first-page flag goes
  std::vector<std::size_t> section_look_spots;   // where its page borders and line numbering go
  std::size_t next_section = 0;
  double section_width = width;
  // How the section being written began.
  auto section_start = velmora_model::writer::SectionStart::next_page;
  for (std::size_t i = 0; i < body_end; ++i) {
    if (i >= next_section) {
      next_section = i;
      while (next_section < body_end && !section_page(doc.blocks[next_section])) ++next_section;
      PageSetup own = next_section < body_end ? *section_page(doc.blocks[next_section]) : page;
      velmora_model::common::sanitize_page_setup(own);
      section_width = text_width_twips(own);
    }
    if (const PageSetup* ended = section_page(doc.blocks[i])) {
      PageSetup own = *ended;
      velmora_model::common::sanitize_page_setup(own);
      writer.flush_break();
      document += "<w:p><w:pPr><w:sectPr>";
      const auto& brk = std::get<velmora_model::writer::WriterBlock::PageBreak>(doc.blocks[i].value);
      section_ref_spots.emplace_back(document.size(), &brk);
      document += start_xml(std::exchange(section_start, brk.start));
      const std::string page_props = page_xml(own);
      section_look_spots.push_back(document.size() + std::min(page_props.find("<w:cols"), page_props.size()));
      document += page_props;
      section_title_spots.push_back(document.size());
      document += "</w:sectPr></w:pPr></w:p>";
      ++next_section;
      continue;
    }
    writer.block(doc.blocks[i], {}, section_width);
  }
  writer.flush_break();
  // The read file's first-page and even-page headers and footers, as they were: each section's
  // where the document still has the file's sections, else the last one's.
  const std::vector<detail::KeptSection> kept_sections = detail::kept_sections(doc.passthrough);
  const detail::KeptSection section = kept_sections.empty() ? detail::KeptSection{} : kept_sections.back();
  const bool each_section_kept = kept_sections.size() == section_ref_spots.size() + 1;
  std::map<std::string, std::string, std::less<>> kept_ids;  // by part
  auto kept_refs = [&](const detail::KeptSection& kept) {
    std::string out;
    for (const detail::KeptReference& ref : kept.refs) {
      auto [it, fresh] = kept_ids.try_emplace(ref.path);
      if (fresh) {
        it->second = "rId" + std::to_string(writer.next_rel_id++);
        rels.push_back({it->second, std::string(kRelTypes) + (ref.header ? "header" : "footer"), ref.path.substr(5), false});
      }
      out += std::string(ref.header ? "<w:headerReference" : "<w:footerReference") + " w:type=\"" + ref.type +
             "\" r:id=\"" + it->second + "\"/>";
    }
    return out;
  };
  const std::string other_refs = kept_refs(section);
  const bool any_kept_refs = std::any_of(kept_sections.begin(), kept_sections.end(),
                                         [&](const detail::KeptSection& s) { return !s.refs.empty() && each_section_kept; }) ||
                             !section.refs.empty();
  // A page without a header (footer) gets none: even an empty one takes room from a narrow margin.
  auto blank = [](const velmora_model::writer::HeaderFooter& hf) {
    return hf.left.empty() && hf.center.empty() && hf.right.empty() && !hf.show_page_number;
  };
  const bool watermark = doc.page_setup.watermark && !detail::trim_ascii(*doc.page_setup.watermark).empty();
  // Where a section shows a header (footer) of its own, every other one names the document's:
  // a section naming none shows the one before it.
  bool own_headers = false, own_footers = false;
  for (const auto& [spot, brk] : section_ref_spots) {
    own_headers = own_headers || brk->header;
    own_footers = own_footers || brk->footer;
  }
  const bool header_shown = kept_header || !blank(doc.header) || watermark || any_kept_refs || own_headers;
  const bool footer_shown = kept_footer || !blank(doc.footer) || any_kept_refs || own_footers;
  std::erase_if(rels, [&](const DocRel& rel) { return (rel.id == "rId3" && !header_shown) || (rel.id == "rId4" && !footer_shown); });
  // The earlier sections show the document's header and footer too.
  // A section's own header and footer are parts of their own.
  std::vector<std::pair<std::string, std::string>> section_parts;
  const PageSetup& sheet = doc.page_setup;
  const double text_width = std::max(0.0, (sheet.landscape ? sheet.height_pt : sheet.width_pt) - sheet.margins.left_pt -
                                              sheet.margins.right_pt);
  std::vector<std::string> section_refs;
  for (const auto& [spot, brk] : section_ref_spots) {
    std::string refs;
    if (each_section_kept) refs += kept_refs(kept_sections[section_refs.size()]);
    for (const bool header : {true, false}) {
      const auto& own = header ? brk->header : brk->footer;
      if (own) {
        // One that still reads as a kept part is that part, with its fields.
        const auto reused = detail::reusable_header_footer(doc.passthrough, header, *own, std::nullopt);
        const std::string path = reused ? *reused : fresh(header ? "header" : "footer");
        const std::string id = "rId" + std::to_string(writer.next_rel_id++);
        rels.push_back({id, std::string(kRelTypes) + (header ? "header" : "footer"), path.substr(5), false});
        if (!reused) section_parts.emplace_back(path, build_hf_xml(header ? "hdr" : "ftr", *own, std::nullopt, text_width));
        refs += std::string(header ? "<w:headerReference" : "<w:footerReference") + " w:type=\"default\" r:id=\"" + id + "\"/>";
      } else if (header ? header_shown : footer_shown) {
        refs += header ? "<w:headerReference w:type=\"default\" r:id=\"rId3\"/>" : "<w:footerReference w:type=\"default\" r:id=\"rId4\"/>";
      }
    }
    section_refs.push_back(std::move(refs));
  }
  for (std::size_t k = section_ref_spots.size(); k-- > 0;) {
    if (each_section_kept && kept_sections[k].title_page) document.insert(section_title_spots[k], "<w:titlePg/>");
    if (each_section_kept) {
      const std::size_t spot = section_look_spots[k];
      const detail::KeptSection& kept = kept_sections[k];
      // The file's own columns take the place of the writer's, while the section still has as many.
      if (!kept.columns.empty() && document.compare(spot, 7, "<w:cols") == 0) {
        const std::size_t end = document.find("/>", spot) + 2;
        const std::string own = document.substr(spot, end - spot);
        if (own.find("w:num=\"" + std::to_string(kept.column_count) + "\"") != std::string::npos) document.replace(spot, end - spot, kept.columns);
      }
      document.insert(spot, kept.looks);
    }
    document.insert(section_ref_spots[k].first, section_refs[k]);
  }
  document += section_xml(page, header_shown ? "rId3" : "", footer_shown ? "rId4" : "", other_refs, section.title_page,
                          section_start, section);
  document += "</w:body>\n</w:document>";

  std::optional<NotesPart> note_parts[2];
  if (notes) {
    // Comment ranges count paragraphs through the whole document, notes included.
    std::vector<std::size_t> text_start(doc.blocks.size() + 1, 0);
    for (std::size_t i = 0; i < doc.blocks.size(); ++i) {
      std::size_t n = 0;
      velmora_model::writer::for_each_text_block(std::span(&doc.blocks[i], 1), [&](const auto&) { ++n; });
      text_start[i + 1] = text_start[i] + n;
    }
    for (int kind = 0; kind < 2; ++kind) {
      const std::string tag = kind == 1 ? "endnote" : "footnote";
      NotesPart part;
      part.xml = std::string(kXmlHead) + "<w:" + tag + "s" + std::string(kNoteNamespaces) + ">";
      part.xml += "<w:" + tag + " w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/></w:r></w:p></w:" + tag + ">";
      part.xml += "<w:" + tag + " w:type=\"continuationSeparator\" w:id=\"0\"><w:p><w:r><w:continuationSeparator/>"
                  "</w:r></w:p></w:" + tag + ">";
      BodyWriter nw{part.xml, part.rels, media};
      nw.taken_paths = &taken;
      nw.next_rel_id = writer.next_rel_id;
      nw.paragraph_styles = &paragraph_styles;
      nw.character_styles = &character_styles;
      nw.table_styles = &table_styles;
      nw.table_facts = &table_facts;
      nw.indent_to_text = indent_to_text;
      nw.next_revision_id = writer.next_revision_id;
      nw.bullet_num_id = writer.bullet_num_id;
      nw.next_num_id = writer.next_num_id;
      nw.anchors = writer.anchors;
      bool any = false;
      for (std::size_t i = 0; i < notes->notes.size(); ++i) {
        const auto& note = notes->notes[i];
        if (note.endnote != (kind == 1)) continue;
        any = true;
        part.xml += "<w:" + tag + " w:id=\"" + std::to_string(note_ids[i]) + "\">";
        nw.text_block = text_start[note.first];
        nw.note_own_ref = "<w:r><w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr><w:" + tag +
                          "Ref/></w:r><w:r><w:t xml:space=\"preserve\"> </w:t></w:r>";
        nw.note_lead = note.lead;
        for (std::size_t b = note.first; b < note.last; ++b) nw.block(doc.blocks[b], {}, width);
        nw.flush_break();
        part.xml += "</w:" + tag + ">";
      }
      part.xml += "</w:" + tag + "s>";
      writer.next_rel_id = nw.next_rel_id;
      writer.next_revision_id = nw.next_revision_id;
      writer.next_num_id = nw.next_num_id;
      for (const auto& num : nw.ordered_nums) writer.ordered_nums.push_back(num);
      for (const auto& num : nw.looked_bullet_nums) writer.looked_bullet_nums.push_back(num);
      if (any) note_parts[kind] = std::move(part);
    }
  }

  const bool has_comments = !doc.comments.empty();
  if (has_comments) {
    rels.push_back({"rId" + std::to_string(writer.next_rel_id++), std::string(kRelTypes) + "comments", "comments.xml", false});
  }
  for (int kind = 0; kind < 2; ++kind) {
    if (!note_parts[kind]) continue;
    const std::string name = kind == 1 ? "endnotes" : "footnotes";
    rels.push_back({"rId" + std::to_string(writer.next_rel_id++), std::string(kRelTypes) + name, name + ".xml", false});
  }
  // The notes a read file held are in the text now; what stays of its notes parts is written anew.
  std::vector<velmora_model::common::PassthroughPart> kept = velmora_model::common::ooxml_passthrough(doc.passthrough);
  std::erase_if(kept, [](const auto& part) {
    return part.path == "word/footnotes.xml" || part.path == "word/endnotes.xml" ||
           part.path == "word/_rels/footnotes.xml.rels" || part.path == "word/_rels/endnotes.xml.rels";
  });
  // A document from an odt that was recording changes still records them.
  if (!kept_part(doc.passthrough, "word/settings.xml") && velmora_model::common::records_changes(doc.passthrough)) {
    kept.push_back({"word/settings.xml",
                    velmora_json::base64_encode("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                                "<w:settings xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                                                "<w:trackRevisions/></w:settings>")});
  }
  // Kept parts that the document's look depends on (settings, theme, fonts) stay referenced.
  for (const auto& part : kept) {
    if (auto type = detail::document_rel_type(part.path)) {
      rels.push_back({"rId" + std::to_string(writer.next_rel_id++), std::string(*type), part.path.substr(5), false});
    }
  }
  const std::string rels_xml = rels_part_xml(rels);

  std::string styles;
  if (kept_styles) {
    styles = detail::styles_with(std::move(*kept_styles), std::vector<std::string_view>(std::begin(kStyles), std::end(kStyles)));
  } else {
    styles = std::string(kXmlHead) + "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">\n";
    // A document read from an OpenDocument file keeps its body font.
    const auto odf_styles = kept_part(doc.passthrough, "styles.xml");
    const auto normal = odf_styles ? detail::normal_from_odf_styles(*odf_styles) : std::nullopt;
    // And its headings' space above and below and their fonts.
    const auto heading_looks = odf_styles ? detail::odf_heading_looks(*odf_styles) : std::map<unsigned, detail::HeadingLook>{};
    for (std::size_t k = 0; k < std::size(kStyles); ++k) {
      std::string line(kStyles[k]);
      if (normal && k == 0) line = *normal;
      if (auto it = heading_looks.find(static_cast<unsigned>(k)); k >= 1 && k <= 6 && it != heading_looks.end()) {
        const std::size_t from = line.find("<w:rPr>");
        const std::size_t to = line.find("</w:rPr>");
        line.replace(from, to + 8 - from, it->second.paragraph + it->second.run);
      }
      styles += "  ";
      styles += line;
      styles += "\n";
    }
    for (const auto& [id, line] : odf_style_lines) styles += "  " + line + "\n";
    for (const auto& [id, line] : odf_character_lines) styles += "  " + line + "\n";
    styles += "</w:styles>";
  }

  std::string abstracts(kListsBegin);
  abstracts += bullet_abstract(abstract_base);
  std::string nums(kListsBegin);
  nums += "<w:num w:numId=\"" + std::to_string(writer.bullet_num_id) + "\"><w:abstractNumId w:val=\"" +
          std::to_string(abstract_base) + "\"/></w:num>";
  // The plain decimal levels always come first, so a document's lists keep their ids.
  std::map<std::string, unsigned, std::less<>> abstract_ids;
  auto abstract_of = [&](std::string levels) {
    auto [it, fresh] = abstract_ids.try_emplace(std::move(levels), abstract_base + 1 + static_cast<unsigned>(abstract_ids.size()));
    if (fresh) {
      abstracts += "<w:abstractNum w:abstractNumId=\"" + std::to_string(it->second) +
                   "\"><w:multiLevelType w:val=\"hybridMultilevel\"/>" + it->first + "</w:abstractNum>";
    }
    return it->second;
  };
  abstract_of(ordered_levels({}));
  for (const auto& num : writer.ordered_nums) {
    nums += "<w:num w:numId=\"" + std::to_string(num.num_id) + "\"><w:abstractNumId w:val=\"" +
            std::to_string(abstract_of(ordered_levels(num))) + "\"/>";
    // Each numbered list counts from its own start, also where another list used the numbering.
    nums += "<w:lvlOverride w:ilvl=\"" + std::to_string(num.level) + "\"><w:startOverride w:val=\"" +
            std::to_string(num.start) + "\"/></w:lvlOverride>";
    nums += "</w:num>";
  }
  for (const auto& [style, num_id] : writer.styled_bullet_nums) {
    const auto& own = odf_lists.at(style);
    std::string levels;
    for (unsigned level = 0; level < 9; ++level) {
      const auto it = own.find(level);
      levels += list_level(level, it != own.end() ? it->second : detail::LevelLabel{"bullet", "\xE2\x80\xA2", 1});
    }
    nums += "<w:num w:numId=\"" + std::to_string(num_id) + "\"><w:abstractNumId w:val=\"" +
            std::to_string(abstract_of(std::move(levels))) + "\"/></w:num>";
  }
  for (const auto& looked : writer.looked_bullet_nums) {
    std::string levels;
    for (unsigned level = 0; level < 9; ++level) {
      levels += list_level(level, level == looked.level ? looked.label : detail::LevelLabel{"bullet", "\xE2\x80\xA2", 1});
    }
    nums += "<w:num w:numId=\"" + std::to_string(looked.num_id) + "\"><w:abstractNumId w:val=\"" +
            std::to_string(abstract_of(std::move(levels))) + "\"/></w:num>";
  }
  if (!outline.empty()) {
    const unsigned id = abstract_base + 1 + static_cast<unsigned>(abstract_ids.size());
    abstracts += "<w:abstractNum w:abstractNumId=\"" + std::to_string(id) + "\"><w:multiLevelType w:val=\"multilevel\"/>" +
                 outline + "</w:abstractNum>";
    nums += "<w:num w:numId=\"" + std::to_string(writer.outline_num_id) + "\"><w:abstractNumId w:val=\"" +
            std::to_string(id) + "\"/></w:num>";
  }
  abstracts += kListsEnd;
  nums += kListsEnd;
  std::string numbering =
      kept_numbering ? detail::numbering_with(*kept_numbering, abstracts, nums)
                     : std::string(kXmlHead) +
                           "<w:numbering xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">" +
                           abstracts + nums + "</w:numbering>";

  velmora_zipxml::ZipBuilder zip;
  VZ_TRY(zip.add_utf8("_rels/.rels", std::string(kXmlHead) + std::string(kPackageRels)));
  VZ_TRY(zip.add_utf8("docProps/core.xml", rels::build_core_props_xml(doc.metadata)));
  VZ_TRY(zip.add_bytes("word/document.xml", std::move(document)));
  VZ_TRY(zip.add_utf8("word/_rels/document.xml.rels", rels_xml));
  VZ_TRY(zip.add_bytes("word/styles.xml", std::move(styles)));
  VZ_TRY(zip.add_bytes("word/numbering.xml", std::move(numbering)));
  for (auto& [path, xml] : section_parts) VZ_TRY(zip.add_utf8(path, xml));
  if (!kept_header && header_shown) {
    VZ_TRY(zip.add_utf8(header_path, build_hf_xml("hdr", doc.header, doc.page_setup.watermark, text_width)));
  }
  if (!kept_footer && footer_shown) VZ_TRY(zip.add_utf8(footer_path, build_hf_xml("ftr", doc.footer, std::nullopt, text_width)));
  std::vector<bool> anchored_quotes;
  for (const auto& a : anchors) anchored_quotes.push_back(a.has_value());
  if (has_comments) VZ_TRY(zip.add_utf8("word/comments.xml", build_comments_xml(doc.comments, anchored_quotes)));
  for (auto& [path, bytes] : media) VZ_TRY(zip.add_bytes(path, std::move(bytes)));
  for (int kind = 0; kind < 2; ++kind) {
    if (!note_parts[kind]) continue;
    const std::string name = kind == 1 ? "endnotes" : "footnotes";
    VZ_TRY(zip.add_bytes("word/" + name + ".xml", std::move(note_parts[kind]->xml)));
    if (!note_parts[kind]->rels.empty()) {
      VZ_TRY(zip.add_utf8("word/_rels/" + name + ".xml.rels", rels_part_xml(note_parts[kind]->rels)));
    }
  }
  VZ_TRY(zip.add_passthrough(kept));
  // Every part the package ends up with, passthrough included, gets a content type.
  std::vector<std::string> names = zip.entry_names();
  names.push_back("[Content_Types].xml");
  VZ_TRY(zip.add_utf8("[Content_Types].xml", content_types_xml(names)));
  VZ_TRY_ASSIGN(std::string bytes, std::move(zip).finish());
  return bytes;
}

}  // namespace velmora_ooxml::docx
