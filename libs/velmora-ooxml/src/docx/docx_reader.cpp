// read_docx: the package around the body pass: which parts are read, which are consumed and
// which travel on as passthrough.
#include "velmora/ooxml/docx_reader.h"

#include <set>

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

// "word/header2.xml" -> "word/_rels/header2.xml.rels".
std::string rels_part_of(const std::string& part) {
  const std::size_t slash = part.rfind('/');
  if (slash == std::string::npos) return "_rels/" + part + ".rels";
  return part.substr(0, slash + 1) + "_rels/" + part.substr(slash + 1) + ".rels";
}

}  // namespace

OoxmlResult<WriterDocument> read_docx(std::string_view bytes) {
  VZ_TRY_ASSIGN(SafeZipArchive archive, SafeZipArchive::from_bytes_with_limits(bytes, velmora_zipxml::ZipLimits{}));
  return read_docx_archive(archive);
}

OoxmlResult<WriterDocument> read_docx_archive(const SafeZipArchive& archive) {
  WriterDocument doc;
  doc.metadata = rels::parse_core_props(archive);
  VZ_TRY_ASSIGN(auto document_xml, archive.get_utf8("word/document.xml"));
  if (!document_xml) return velmora_zipxml::ZipXmlError::missing_entry("word/document.xml");
  VZ_TRY_ASSIGN(auto rels_xml, archive.get_utf8("word/_rels/document.xml.rels"));
  const rels::RelationshipMap rels = rels_xml ? rels::parse_rels(*rels_xml) : rels::RelationshipMap{};
  VZ_TRY_ASSIGN(auto numbering_xml, archive.get_utf8("word/numbering.xml"));
  VZ_TRY_ASSIGN(auto styles_xml, archive.get_utf8("word/styles.xml"));
  const DocxNumbering numbering =
      parse_docx_numbering(numbering_xml.value_or(std::string()), styles_xml.value_or(std::string()));

  DocxBody body = parse_document_xml(*document_xml, rels, &archive, numbering);
  doc.page_setup = body.page;

  std::set<std::string> consumed = {"[Content_Types].xml", "_rels/.rels", "docProps/core.xml",
                                    "word/document.xml", "word/_rels/document.xml.rels", "word/styles.xml",
                                    "word/numbering.xml", "word/comments.xml"};
  const std::string header_part = hf_part(rels, body.header_rel_id, "word/header1.xml");
  const std::string footer_part = hf_part(rels, body.footer_rel_id, "word/footer1.xml");
  VZ_TRY_ASSIGN(auto header_xml, archive.get_utf8(header_part));
  if (header_xml) {
    auto [hf, watermark] = parse_simple_hf(*header_xml);
    doc.header = std::move(hf);
    doc.page_setup.watermark = std::move(watermark);
    consumed.insert(header_part);
    consumed.insert(rels_part_of(header_part));
  }
  VZ_TRY_ASSIGN(auto footer_xml, archive.get_utf8(footer_part));
  if (footer_xml) {
    doc.footer = parse_simple_hf(*footer_xml).first;
    consumed.insert(footer_part);
    consumed.insert(rels_part_of(footer_part));
  }
  VZ_TRY_ASSIGN(auto comments_xml, archive.get_utf8("word/comments.xml"));
  if (comments_xml) doc.comments = parse_comments_xml(*comments_xml);

  // Pictures now live in the image blocks; keeping them too would save every picture twice.
  for (const std::string& media : body.media_used) consumed.insert(media);
  doc.passthrough = archive.collect_passthrough(consumed);

  doc.blocks = std::move(body.blocks);
  if (doc.blocks.empty()) doc.blocks = WriterDocument::blank("").blocks;
  return doc;
}

}  // namespace velmora_ooxml::docx
