// The .odt package into a text document.
#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "odf_text.h"
#include "odt/odt_named_styles.h"
#include "velmora/json/base64.h"
#include "velmora/model/common/change_recording.h"
#include "velmora/model/writer/comment_anchors.h"
#include "velmora/zipxml/xml_reader.h"
#include "velmora/zipxml/xml_utils.h"
#include "velmora/odf/common.h"
#include "velmora/model/common/open_warnings.h"
#include "velmora/odf/odp.h"
#include "velmora/odf/odt.h"

namespace velmora_odf::odt {

using velmora_model::writer::InlineNode;

namespace {

// Tab stops the file measures from the margin measured from their paragraph's own left indent,
// as the model keeps them.
void tab_stops_from_indent(std::vector<WriterBlock>& blocks) {
  for (auto& block : blocks) {
    auto shift = [](auto& p) {
      if (!p.look || !p.spacing || !p.spacing->indent_left_pt) return;
      const double indent = *p.spacing->indent_left_pt;
      for (auto& stop : p.look->tab_stops) stop.position_pt -= indent;
    };
    if (auto* p = std::get_if<WriterBlock::Paragraph>(&block.value)) shift(*p);
    if (auto* h = std::get_if<WriterBlock::Heading>(&block.value)) shift(*h);
    if (auto* b = std::get_if<WriterBlock::BulletList>(&block.value)) {
      for (auto& item : b->items) tab_stops_from_indent(item);
    }
    if (auto* o = std::get_if<WriterBlock::OrderedList>(&block.value)) {
      for (auto& item : o->items) tab_stops_from_indent(item);
    }
    if (auto* q = std::get_if<WriterBlock::Blockquote>(&block.value)) tab_stops_from_indent(q->blocks);
    if (auto* t = std::get_if<WriterBlock::Table>(&block.value)) {
      for (auto& row : t->rows) {
        for (auto& cell : row.cells) tab_stops_from_indent(cell.blocks);
      }
    }
  }
}

// How a section on the pages of `layout` begins: a layout for left (right) pages only starts its
// section on an even (odd) page.
velmora_model::writer::SectionStart layout_start(std::string_view styles, std::string_view layout) {
  using velmora_zipxml::EventKind;
  velmora_zipxml::XmlReader reader(styles);
  for (;;) {
    velmora_zipxml::Event ev = reader.next();
    if (ev.kind == EventKind::Eof || ev.kind == EventKind::Error) break;
    if ((ev.kind != EventKind::Start && ev.kind != EventKind::Empty) || ev.tag.local_name() != "page-layout") continue;
    if (velmora_zipxml::xml_utils::get_attr(ev.tag, "name") != std::optional<std::string>(std::string(layout))) continue;
    const auto usage = velmora_zipxml::xml_utils::get_attr(ev.tag, "page-usage");
    if (usage == std::optional<std::string>("left")) return velmora_model::writer::SectionStart::even_page;
    if (usage == std::optional<std::string>("right")) return velmora_model::writer::SectionStart::odd_page;
    break;
  }
  return velmora_model::writer::SectionStart::next_page;
}

// Runs name a face by its declaration, which LibreOffice numbers ("Liberation Serif1") where
// one family is declared twice: the runs take the family the declaration gives.
void faces_to_families(std::vector<WriterBlock>& blocks, std::initializer_list<std::string_view> parts) {
  using velmora_zipxml::EventKind;
  std::map<std::string, std::string, std::less<>> families;
  for (std::string_view xml : parts) {
    velmora_zipxml::XmlReader reader(xml);
    for (;;) {
      velmora_zipxml::Event ev = reader.next();
      if (ev.kind == EventKind::Eof || ev.kind == EventKind::Error) break;
      if (ev.kind == EventKind::End && ev.tag.local_name() == "font-face-decls") break;
      if ((ev.kind != EventKind::Start && ev.kind != EventKind::Empty) || ev.tag.local_name() != "font-face") continue;
      auto name = velmora_zipxml::xml_utils::get_attr(ev.tag, "name");
      auto list = velmora_zipxml::xml_utils::get_attr(ev.tag, "font-family");
      if (!name || !list) continue;
      const std::string family = odp::odf_font_family(*list);
      const std::string first(detail::trim(std::string_view(family).substr(0, family.find(','))));
      if (!first.empty()) families.emplace(*name, first);
    }
  }
  // Words in the face code is set in are code; they keep the face, which the other formats write.
  auto rename = [&](TextMarks& m) {
    if (!m.font_family) return;
    if (auto it = families.find(*m.font_family); it != families.end()) m.font_family = it->second;
    if (velmora_model::writer::is_code_face(*m.font_family)) m.code = true;
  };
  velmora_model::writer::for_each_text_block(blocks, [&](std::vector<InlineNode>& runs) {
    for (InlineNode& run : runs) {
      if (auto* t = std::get_if<InlineNode::Text>(&run.value)) rename(t->marks);
      if (auto* l = std::get_if<InlineNode::Link>(&run.value)) rename(l->marks);
    }
  });
}

// The list styles the lists of the blocks name.
void named_list_styles(const std::vector<WriterBlock>& blocks, std::set<std::string, std::less<>>& names) {
  for (const auto& block : blocks) {
    auto items = [&](const auto& list) {
      if (list.style_name) names.insert(*list.style_name);
      for (const auto& item : list.items) named_list_styles(item, names);
    };
    if (const auto* b = std::get_if<WriterBlock::BulletList>(&block.value)) items(*b);
    if (const auto* o = std::get_if<WriterBlock::OrderedList>(&block.value)) items(*o);
    if (const auto* q = std::get_if<WriterBlock::Blockquote>(&block.value)) named_list_styles(q->blocks, names);
    if (const auto* t = std::get_if<WriterBlock::Table>(&block.value)) {
      for (const auto& row : t->rows) {
        for (const auto& cell : row.cells) named_list_styles(cell.blocks, names);
      }
    }
  }
}

// Whether every prefix the fragment's names use is declared by the root of `styles`.
bool prefixes_declared(std::string_view fragment, std::string_view styles) {
  const std::string_view root = styles.substr(0, styles.find('>', styles.find("<office:document-styles")));
  velmora_zipxml::XmlReader reader(fragment);
  for (auto e = reader.next(); e.kind != velmora_zipxml::EventKind::Eof; e = reader.next()) {
    if (e.kind == velmora_zipxml::EventKind::Error) return false;
    if (e.kind != velmora_zipxml::EventKind::Start && e.kind != velmora_zipxml::EventKind::Empty) continue;
    auto declared = [&](std::string_view name) {
      const std::size_t colon = name.find(':');
      return colon == std::string_view::npos || root.find(" xmlns:" + std::string(name.substr(0, colon)) + "=") != std::string_view::npos;
    };
    if (!declared(e.tag.name)) return false;
    for (const auto& attr : e.tag.attributes()) {
      if (!declared(attr.name)) return false;
    }
  }
  return true;
}

// Lists in automatic list styles of content.xml keep their bullets, numbers and indents: the
// styles they name join the kept style sheet as styles of its own, where a save finds them.
void keep_list_styles(std::vector<velmora_model::common::PassthroughPart>& parts, std::string_view content,
                      const std::vector<WriterBlock>& blocks) {
  std::set<std::string, std::less<>> used;
  named_list_styles(blocks, used);
  if (used.empty()) return;
  auto part = std::find_if(parts.begin(), parts.end(), [](const auto& p) { return p.path == "styles.xml"; });
  if (part == parts.end()) return;
  auto decoded = velmora_json::base64_decode(part->content_base64);
  if (!decoded.ok()) return;
  std::string styles = std::move(decoded.value());
  const std::size_t close = styles.rfind("</office:styles>");
  if (close == std::string::npos) return;
  // The sheet's own list styles win over automatic ones of the same name.
  const std::string_view sheet(styles.data(), close);
  std::string added;
  velmora_zipxml::XmlReader reader(content);
  std::size_t begin = 0;
  std::optional<std::string> name;
  for (;;) {
    const std::size_t at = reader.position();
    const auto e = reader.next();
    if (e.kind == velmora_zipxml::EventKind::Eof || e.kind == velmora_zipxml::EventKind::Error) break;
    if (e.kind == velmora_zipxml::EventKind::Start && e.tag.local_name() == "body") break;
    if (e.kind == velmora_zipxml::EventKind::Start && e.tag.local_name() == "list-style") {
      begin = at;
      name = velmora_zipxml::xml_utils::get_attr(e.tag, "name");
    } else if (e.kind == velmora_zipxml::EventKind::End && e.tag.local_name() == "list-style" && name) {
      const std::string_view fragment = content.substr(begin, reader.position() - begin);
      const std::string escaped = velmora_zipxml::xml_utils::xml_escape(*name);
      if (used.contains(*name) && sheet.find("style:name=\"" + escaped + "\"") == std::string_view::npos &&
          prefixes_declared(fragment, styles)) {
        added += fragment;
      }
      name.reset();
    }
  }
  if (added.empty()) return;
  styles.insert(close, added);
  part->content_base64 = velmora_json::base64_encode(styles);
}

}  // namespace

OdfResult<WriterDocument> read_odt_archive(const SafeZipArchive& archive, std::vector<std::string>* warnings) {
  WriterDocument doc;
  doc.metadata = common::parse_odf_meta(archive);
  VZ_TRY_ASSIGN(auto content, archive.get_utf8("content.xml"));
  if (!content) return OdfError(velmora_zipxml::ZipXmlError::missing_entry("content.xml"));
  auto styles = archive.get_utf8("styles.xml");
  const bool has_styles = styles.ok() && styles.value();
  const OdtListStyles list_styles = has_styles ? parse_odt_list_styles(**styles) : OdtListStyles{};
  const OdtParagraphStyles paragraph_styles = has_styles ? parse_odt_paragraph_styles(**styles) : OdtParagraphStyles{};
  const OdtTextStyles text_styles = has_styles ? parse_odt_text_styles(**styles) : OdtTextStyles{};
  OdtContent body = parse_odt_content(*content, &archive, &list_styles, &paragraph_styles, &text_styles);
  doc.blocks = std::move(body.blocks);
  faces_to_families(doc.blocks, {*content, has_styles ? std::string_view(**styles) : std::string_view()});
  doc.comments = std::move(body.comments);
  if (warnings && body.missing_changes > 0) {
    warnings->push_back(velmora_model::common::missing_changes_warning(body.missing_changes));
  }
  if (warnings && body.unresolved_styles > 0) {
    warnings->push_back(velmora_model::common::unresolved_styles_warning(body.unresolved_styles));
  }

  doc.page_setup = PageSetup{};
  // A page without a footer shows no page number.
  doc.footer.show_page_number = false;
  // The page style the body starts with gives the page, header and footer; where the first page
  // has a style of its own, the one after it does.
  const detail::OdtMasters masters = has_styles ? detail::document_masters(**styles, *content) : detail::OdtMasters{};
  if (has_styles) parse_odt_styles_xml(**styles, doc.page_setup, doc.header, doc.footer, masters.body, masters.layout);
  // Each section break carries the page of the section it ends; the document's page is the last
  // section's.
  if (!body.section_masters.empty()) {
    std::vector<PageSetup> pages{doc.page_setup};
    std::vector<std::pair<HeaderFooter, HeaderFooter>> shown{{doc.header, doc.footer}};
    std::vector<velmora_model::writer::SectionStart> starts;
    for (const std::string& master : body.section_masters) {
      PageSetup page;
      HeaderFooter header, footer;
      // No master page: a section on the same page as the one before.
      const std::string layout = has_styles && !master.empty() ? detail::master_layout(**styles, master) : std::string();
      starts.push_back(layout.empty() ? velmora_model::writer::SectionStart::next_page : layout_start(**styles, layout));
      if (!layout.empty()) parse_odt_styles_xml(**styles, page, header, footer, master, layout);
      pages.push_back(layout.empty() ? pages.back() : page);
      shown.push_back(layout.empty() ? shown.back() : std::pair{std::move(header), std::move(footer)});
    }
    // The last section's header and footer are the document's; an earlier section keeps its own
    // where they differ.
    doc.header = shown.back().first;
    doc.footer = shown.back().second;
    std::size_t next = 0;
    for (WriterBlock& block : doc.blocks) {
      auto* brk = std::get_if<WriterBlock::PageBreak>(&block.value);
      if (!brk || !brk->section || next + 1 >= pages.size()) continue;
      if (shown[next].first != doc.header) brk->header = shown[next].first;
      if (shown[next].second != doc.footer) brk->footer = shown[next].second;
      if (brk->start == velmora_model::writer::SectionStart::next_page) brk->start = starts[next];
      brk->section = pages[next++];
    }
    doc.page_setup = pages.back();
  }
  // Text sections in columns lay their page section's text in them, where its page has one column.
  if (!body.section_columns.empty()) {
    std::vector<PageSetup*> pages;
    for (WriterBlock& block : doc.blocks) {
      auto* brk = std::get_if<WriterBlock::PageBreak>(&block.value);
      if (brk && brk->section) pages.push_back(&*brk->section);
    }
    pages.push_back(&doc.page_setup);
    for (std::size_t i = 0; i < body.section_columns.size() && i < pages.size(); ++i) {
      if (body.section_columns[i] >= 2 && pages[i]->columns <= 1) pages[i]->columns = body.section_columns[i];
    }
  }
  // styles.xml stays among the kept parts (the writer writes its own in its place): the text
  // editor's page view reads the body text's size and spacing from it.
  std::set<std::string> consumed{"mimetype", "META-INF/manifest.xml", "content.xml", "meta.xml"};
  // Pictures now live in the image blocks; keeping them too would save every picture twice.
  for (auto& path : body.pictures) consumed.insert(std::move(path));
  doc.passthrough = archive.collect_passthrough(consumed);
  keep_list_styles(doc.passthrough, *content, doc.blocks);
  // The file's own word on recording beats what a kept settings part says.
  if (body.records_changes != velmora_model::common::odf_recording(doc.passthrough).value_or(false)) {
    velmora_model::common::keep_odf_recording(doc.passthrough, body.records_changes);
  }
  // The first page's and even pages' own headers and footers, which the model does not hold, are
  // kept the way a docx keeps them: both writers write them back from there.
  if (has_styles) {
    for (auto& part : detail::odf_page_variants_as_docx(**styles, *content, body.records_changes)) {
      const bool taken = std::any_of(doc.passthrough.begin(), doc.passthrough.end(), [&](const auto& p) { return p.path == part.path; });
      if (!taken) doc.passthrough.push_back(std::move(part));
    }
  }
  if (has_styles) {
    for (auto& part : detail::odf_page_fields_as_docx(**styles, *content, doc.passthrough)) doc.passthrough.push_back(std::move(part));
  }
  // The gap and widths of the page's columns, which the model does not hold, are kept the way a
  // docx keeps its section's columns, for both writers and the PDF export; with one section only,
  // which is the page's.
  const bool one_section = std::none_of(doc.blocks.begin(), doc.blocks.end(), [](const WriterBlock& b) {
    const auto* brk = std::get_if<WriterBlock::PageBreak>(&b.value);
    return brk && brk->section;
  });
  if (has_styles && one_section && doc.page_setup.columns >= 2) {
    const PageSetup& p = doc.page_setup;
    const double across = (p.landscape ? p.height_pt : p.width_pt) - p.margins.left_pt - p.margins.right_pt;
    // The page's own columns, else those of the text section that lays its text in columns.
    auto cols = detail::odf_page_columns_as_docx(**styles, *content, across);
    if (!cols && !body.section_column_styles.empty() && !body.section_column_styles[0].empty()) {
      cols = detail::odf_columns_as_docx(*content, "style", body.section_column_styles[0], across);
    }
    if (cols) {
      auto part = std::find_if(doc.passthrough.begin(), doc.passthrough.end(), [](const auto& q) { return q.path == "word/document.xml"; });
      std::string section = part == doc.passthrough.end() ? std::string() : detail::kept(doc.passthrough, "word/document.xml").value_or("");
      const std::size_t end = section.rfind("</w:sectPr>");
      if (end != std::string::npos) {
        section.insert(end, *cols);
      } else {
        section = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                  "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                  "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><w:body><w:sectPr>" +
                  *cols + "</w:sectPr></w:body></w:document>";
      }
      if (part == doc.passthrough.end()) {
        doc.passthrough.push_back({"word/document.xml", velmora_json::base64_encode(section)});
      } else {
        part->content_base64 = velmora_json::base64_encode(section);
      }
    }
  }
  // With more sections, those whose text sections lay their text in columns, one section part
  // for them all where the file keeps none already.
  const bool kept_section = std::any_of(doc.passthrough.begin(), doc.passthrough.end(), [](const auto& q) { return q.path == "word/document.xml"; });
  if (!one_section && !kept_section) {
    std::vector<const PageSetup*> pages;
    for (const WriterBlock& block : doc.blocks) {
      const auto* brk = std::get_if<WriterBlock::PageBreak>(&block.value);
      if (brk && brk->section) pages.push_back(&*brk->section);
    }
    pages.push_back(&doc.page_setup);
    std::string sections;
    bool any = false;
    for (std::size_t i = 0; i < pages.size(); ++i) {
      const PageSetup& p = *pages[i];
      const double across = (p.landscape ? p.height_pt : p.width_pt) - p.margins.left_pt - p.margins.right_pt;
      std::optional<std::string> cols;
      if (p.columns >= 2 && i < body.section_column_styles.size() && !body.section_column_styles[i].empty()) {
        cols = detail::odf_columns_as_docx(*content, "style", body.section_column_styles[i], across);
      }
      any = any || cols;
      sections += "<w:sectPr>" + cols.value_or("") + "</w:sectPr>";
    }
    if (any) {
      doc.passthrough.push_back({"word/document.xml",
                                 velmora_json::base64_encode("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                                             "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                                                             "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><w:body>" +
                                                             sections + "</w:body></w:document>")});
    }
  }
  if (velmora_model::common::odf_flag(doc.passthrough, "TabsRelativeToIndent") == false) tab_stops_from_indent(doc.blocks);
  if (doc.blocks.empty()) {
    doc.blocks.push_back(WriterBlock{WriterBlock::Paragraph{TextAlign::left, {InlineNode{InlineNode::Text{}}}}});
  }
  return doc;
}

OdfResult<WriterDocument> read_odt(std::string_view bytes, std::vector<std::string>* warnings) {
  VZ_TRY_ASSIGN(auto archive, SafeZipArchive::from_bytes_with_limits(bytes, velmora_zipxml::ZipLimits{}));
  return read_odt_archive(archive, warnings);
}

}  // namespace velmora_odf::odt
