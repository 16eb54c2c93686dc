// The .odt package into a text document.
#include <set>

#include "velmora/odf/common.h"
#include "velmora/odf/odt.h"

namespace velmora_odf::odt {

using velmora_model::writer::InlineNode;

OdfResult<WriterDocument> read_odt_archive(const SafeZipArchive& archive) {
  WriterDocument doc;
  doc.metadata = common::parse_odf_meta(archive);
  VZ_TRY_ASSIGN(auto content, archive.get_utf8("content.xml"));
  if (!content) return OdfError(velmora_zipxml::ZipXmlError::missing_entry("content.xml"));
  OdtContent body = parse_odt_content(*content, &archive);
  doc.blocks = std::move(body.blocks);
  doc.comments = std::move(body.comments);

  doc.page_setup = PageSetup{};
  doc.footer.show_page_number = true;
  if (auto styles = archive.get_utf8("styles.xml"); styles.ok() && styles.value()) {
    parse_odt_styles_xml(**styles, doc.page_setup, doc.header, doc.footer);
  }
  doc.passthrough =
      archive.collect_passthrough(std::set<std::string>{"mimetype", "META-INF/manifest.xml", "content.xml", "styles.xml", "meta.xml"});
  if (doc.blocks.empty()) {
    doc.blocks.push_back(WriterBlock{WriterBlock::Paragraph{TextAlign::left, {InlineNode{InlineNode::Text{}}}}});
  }
  return doc;
}

OdfResult<WriterDocument> read_odt(std::string_view bytes) {
  VZ_TRY_ASSIGN(auto archive, SafeZipArchive::from_bytes_with_limits(bytes, velmora_zipxml::ZipLimits{}));
  return read_odt_archive(archive);
}

}  // namespace velmora_odf::odt
