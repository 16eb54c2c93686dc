// read_docx: the package around the body pass: which parts are read, which are consumed and
// which travel on as passthrough.
#include "velmora/ooxml/docx_reader.h"

#include <algorithm>
#include <set>

#include "docx/docx_kept_parts.h"
#include "velmora/json/base64.h"
#include "velmora/model/common/open_warnings.h"
#include "velmora/model/writer/comment_anchors.h"
#include "velmora/model/writer/notes.h"

namespace velmora_ooxml::docx {
namespace {

using velmora_model::writer::HeaderFooter;
using velmora_zipxml::SafeZipArchive;

// The part a default header or footer reference names, else the conventional first one.
std::string hf_part(const rels::RelationshipMap& rels, const std::optional<std::string>& id,
                    std::string_view fallback) {
  if (id) {
    if (auto it = rels.find(*id); it != rels.end() && it->second.target_mode != std::optional<std::string>("External")) {
      return rels::resolve_rel_path("word", it->second.target);
    }
  }
  return std::string(fallback);
}

using velmora_model::writer::WriterBlock;

// The footnotes and endnotes parts, read before the body so that it knows which notes exist.
velmora_zipxml::Result<DocxNotes> read_notes(const SafeZipArchive& archive, const DocxNumbering& numbering) {
  DocxNotes notes;
  const char* parts[2] = {"word/footnotes.xml", "word/endnotes.xml"};
  for (int k = 0; k < 2; ++k) {
    VZ_TRY_ASSIGN(auto xml, archive.get_utf8(parts[k]));
    if (!xml) continue;
    VZ_TRY_ASSIGN(auto rels_xml, archive.get_utf8(detail::rels_part_of(parts[k])));
    const rels::RelationshipMap note_rels = rels_xml ? rels::parse_rels(*rels_xml) : rels::RelationshipMap{};
    DocxBody part = parse_notes_xml(*xml, note_rels, &archive, numbering);
    notes.bodies[k] = std::move(part.notes);
    for (auto& m : part.media_used) notes.media_used.push_back(std::move(m));
  }
  return notes;
}

// The notes the body refers to, kept the way the editor keeps its own: the marker "[n]" already
// stands in the text, and after a rule the note's text follows, led by "[n] ".
void append_notes(DocxNotes& notes, DocxBody& body) {
  if (body.note_refs.empty()) return;
  std::vector<std::vector<WriterBlock>> ordered;
  for (const auto& [endnote, id] : body.note_refs) {
    auto& bodies = notes.bodies[endnote ? 1 : 0];
    // A note referred to twice gets its numbered line again, empty.
    auto& note = ordered.emplace_back();
    if (auto it = bodies.find(id); it != bodies.end()) {
      note = std::move(it->second);
      bodies.erase(it);
    }
  }
  for (auto& m : notes.media_used) body.media_used.push_back(std::move(m));
  velmora_model::writer::append_notes(body.blocks, std::move(ordered));
}

}  // namespace

OoxmlResult<WriterDocument> read_docx(std::string_view bytes, std::vector<std::string>* warnings) {
  VZ_TRY_ASSIGN(SafeZipArchive archive, SafeZipArchive::from_bytes_with_limits(bytes, velmora_zipxml::ZipLimits{}));
  return read_docx_archive(archive, warnings);
}

OoxmlResult<WriterDocument> read_docx_archive(const SafeZipArchive& archive, std::vector<std::string>* warnings) {
  WriterDocument doc;
  doc.metadata = rels::parse_core_props(archive);
  VZ_TRY_ASSIGN(auto document_xml, archive.get_utf8("word/document.xml"));
  if (!document_xml) return velmora_zipxml::ZipXmlError::missing_entry("word/document.xml");
  VZ_TRY_ASSIGN(auto rels_xml, archive.get_utf8("word/_rels/document.xml.rels"));
  const rels::RelationshipMap rels = rels_xml ? rels::parse_rels(*rels_xml) : rels::RelationshipMap{};
  VZ_TRY_ASSIGN(auto numbering_xml, archive.get_utf8("word/numbering.xml"));
  VZ_TRY_ASSIGN(auto styles_xml, archive.get_utf8("word/styles.xml"));
  DocxNumbering numbering = parse_docx_numbering(numbering_xml.value_or(std::string()), styles_xml.value_or(std::string()));
  VZ_TRY_ASSIGN(auto settings_xml, archive.get_utf8("word/settings.xml"));
  if (settings_xml) numbering.compatibility_mode = docx_compatibility_mode(*settings_xml);

  VZ_TRY_ASSIGN(DocxNotes notes, read_notes(archive, numbering));
  DocxBody body = parse_document_xml(*document_xml, rels, &archive, numbering, &notes);
  if (warnings) {
    if (body.missing_notes > 0) warnings->push_back(velmora_model::common::missing_notes_warning(body.missing_notes));
    if (body.missing_lists > 0) warnings->push_back(velmora_model::common::missing_lists_warning(body.missing_lists));
    if (body.unresolved_styles > 0) {
      warnings->push_back(velmora_model::common::unresolved_styles_warning(body.unresolved_styles));
    }
  }
  doc.page_setup = body.page;

  // The style sheet, the numbering definitions, notes, headers and footers stay in the package:
  // the writer keeps the look they give and writes them back where the document left them as read.
  std::set<std::string> consumed = {"[Content_Types].xml", "_rels/.rels", "docProps/core.xml",
                                    "word/document.xml", "word/_rels/document.xml.rels", "word/comments.xml",
                                    // Notes are read into the text, and written anew from it.
                                    "word/footnotes.xml", "word/endnotes.xml", "word/_rels/footnotes.xml.rels",
                                    "word/_rels/endnotes.xml.rels"};
  const std::string header_part = hf_part(rels, body.header_rel_id, "word/header1.xml");
  const std::string footer_part = hf_part(rels, body.footer_rel_id, "word/footer1.xml");
  VZ_TRY_ASSIGN(auto header_xml, archive.get_utf8(header_part));
  if (header_xml) {
    auto [hf, watermark] = parse_simple_hf(*header_xml);
    doc.header = std::move(hf);
    doc.page_setup.watermark = std::move(watermark);
  }
  VZ_TRY_ASSIGN(auto footer_xml, archive.get_utf8(footer_part));
  if (footer_xml) doc.footer = parse_simple_hf(*footer_xml).first;
  VZ_TRY_ASSIGN(auto comments_xml, archive.get_utf8("word/comments.xml"));
  if (comments_xml) doc.comments = parse_comments_xml(*comments_xml);
  for (auto& comment : doc.comments) {
    if (!comment.quote.empty()) continue;
    if (auto it = body.comment_quotes.find(comment.id); it != body.comment_quotes.end()) comment.quote = it->second;
  }
  append_notes(notes, body);

  // Pictures now live in the image blocks; keeping them too would save every picture twice.
  for (const std::string& media : body.media_used) consumed.insert(media);
  doc.passthrough = archive.collect_passthrough(consumed);
  // The default header and footer go first: the writer reuses the first part that still reads
  // as the document's header or footer.
  for (const std::string& part : {footer_part, header_part}) {
    auto it = std::find_if(doc.passthrough.begin(), doc.passthrough.end(), [&](const auto& p) { return p.path == part; });
    if (it != doc.passthrough.end()) std::rotate(doc.passthrough.begin(), it, it + 1);
  }
  // The first-page and even-page headers and footers stay among the kept parts; what refers to
  // them stays too, so that a save refers to them again.
  if (auto section = detail::section_part(*document_xml)) {
    doc.passthrough.push_back({"word/document.xml", velmora_json::base64_encode(*section)});
    if (rels_xml) doc.passthrough.push_back({"word/_rels/document.xml.rels", velmora_json::base64_encode(*rels_xml)});
  }

  doc.blocks = std::move(body.blocks);
  // A section whose pages show another header or footer than the last section's keeps it on the
  // break that ends it.
  std::size_t ended = 0;
  for (WriterBlock& block : doc.blocks) {
    auto* brk = std::get_if<WriterBlock::PageBreak>(&block.value);
    if (!brk || !brk->section || ended >= body.section_rel_ids.size()) continue;
    const auto& [header_id, footer_id] = body.section_rel_ids[ended++];
    auto own = [&](const std::optional<std::string>& id, const std::optional<std::string>& last,
                   const HeaderFooter& shown) -> velmora_zipxml::Result<std::optional<HeaderFooter>> {
      if (id == last) return std::optional<HeaderFooter>();
      HeaderFooter hf;
      if (id) {
        VZ_TRY_ASSIGN(auto xml, archive.get_utf8(hf_part(rels, id, "")));
        if (xml) hf = parse_simple_hf(*xml).first;
      }
      return hf == shown ? std::nullopt : std::optional<HeaderFooter>(std::move(hf));
    };
    VZ_TRY_ASSIGN(auto header, own(header_id, body.header_rel_id, doc.header));
    VZ_TRY_ASSIGN(auto footer, own(footer_id, body.footer_rel_id, doc.footer));
    if (header) brk->header = std::move(*header);
    if (footer) brk->footer = std::move(*footer);
  }
  velmora_model::writer::settle_comment_places(doc.blocks, doc.comments);
  if (doc.blocks.empty()) doc.blocks = WriterDocument::blank("").blocks;
  return doc;
}

}  // namespace velmora_ooxml::docx
