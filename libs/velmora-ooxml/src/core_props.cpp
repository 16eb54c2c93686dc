// docProps/core.xml, read into and written from the document metadata.
#include "velmora/ooxml/rels.h"
#include "velmora/zipxml/text_runs.h"
#include "velmora/zipxml/xml_utils.h"

namespace velmora_ooxml::rels {

DocumentMetadata parse_core_props(const SafeZipArchive& archive) {
  DocumentMetadata m;
  auto text = archive.get_utf8("docProps/core.xml");
  if (!text.ok() || !text.value()) return m;
  velmora_zipxml::xml::for_each_text_run(**text, [&](std::string_view element, std::string run) {
    if (element == "title") m.title += run;
    else if (element == "creator") m.author += run;
    else if (element == "subject") m.subject += run;
    else if (element == "keywords") m.keywords += run;
    else if (element == "created") m.created_at = std::move(run);
    else if (element == "modified") m.modified_at = std::move(run);
    else if (element == "language") m.language = std::move(run);
  });
  return m;
}

std::string build_core_props_xml(const DocumentMetadata& m) {
  using velmora_zipxml::xml_utils::xml_escape;
  const std::string& creator = m.author.empty() ? std::string("Velmora") : m.author;
  std::string out;
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
  out += "<cp:coreProperties"
         " xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\""
         " xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
         " xmlns:dcterms=\"http://purl.org/dc/terms/\""
         " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n";
  out += "  <dc:title>" + xml_escape(m.title) + "</dc:title>\n";
  out += "  <dc:subject>" + xml_escape(m.subject) + "</dc:subject>\n";
  out += "  <dc:creator>" + xml_escape(creator) + "</dc:creator>\n";
  out += "  <cp:keywords>" + xml_escape(m.keywords) + "</cp:keywords>\n";
  out += "</cp:coreProperties>";
  return out;
}

}  // namespace velmora_ooxml::rels
