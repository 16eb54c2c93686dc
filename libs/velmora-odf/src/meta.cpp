// meta.xml, read into and written from the document metadata.
#include "velmora/odf/common.h"
#include "velmora/zipxml/text_runs.h"
#include "velmora/zipxml/xml_utils.h"

namespace velmora_odf::common {

using velmora_zipxml::xml_utils::xml_escape;

DocumentMetadata parse_odf_meta(const SafeZipArchive& archive) {
  DocumentMetadata m;
  auto text = archive.get_utf8("meta.xml");
  if (!text.ok() || !text.value()) return m;
  velmora_zipxml::xml::for_each_text_run(**text, [&](std::string_view element, std::string run) {
    if (element == "title") {
      m.title += run;
    } else if (element == "subject") {
      m.subject += run;
    } else if (element == "creator" || element == "initial-creator") {
      if (m.author.empty()) m.author = std::move(run);
    } else if (element == "keyword") {
      if (!m.keywords.empty()) m.keywords += ", ";
      m.keywords += run;
    } else if (element == "language") {
      m.language = std::move(run);
    }
  });
  return m;
}

std::string build_odf_meta_xml(const DocumentMetadata& m) {
  const std::string& creator = m.author.empty() ? std::string("Velmora") : m.author;
  std::string out;
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<office:document-meta"
         " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
         " xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
         " xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\""
         " office:version=\"1.3\">\n";
  out += "  <office:meta>\n";
  out += "    <meta:generator>Velmora/1.0</meta:generator>\n";
  out += "    <dc:title>" + xml_escape(m.title) + "</dc:title>\n";
  out += "    <dc:subject>" + xml_escape(m.subject) + "</dc:subject>\n";
  out += "    <dc:creator>" + xml_escape(creator) + "</dc:creator>\n";
  out += "    <meta:keyword>" + xml_escape(m.keywords) + "</meta:keyword>\n";
  out += "  </office:meta>\n";
  out += "</office:document-meta>";
  return out;
}

std::string build_odf_manifest_xml(std::string_view media_type,
                                   const std::vector<std::pair<std::string, std::string>>& files) {
  auto entry = [](std::string_view path, std::string_view type) {
    return "  <manifest:file-entry manifest:full-path=\"" + std::string(path) +
           "\" manifest:media-type=\"" + std::string(type) + "\"/>\n";
  };
  std::string out;
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\""
         " manifest:version=\"1.3\">\n";
  out += "  <manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.3\" manifest:media-type=\"" +
         std::string(media_type) + "\"/>\n";
  out += entry("content.xml", "text/xml");
  out += entry("styles.xml", "text/xml");
  out += entry("meta.xml", "text/xml");
  for (const auto& [path, type] : files) out += entry(xml_escape(path), xml_escape(type));
  out += "</manifest:manifest>";
  return out;
}

}  // namespace velmora_odf::common
