// What the ods, odt and odp readers and writers share: meta.xml (document properties) and
// META-INF/manifest.xml. The packages are written as OpenDocument 1.3. None of these fails.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "velmora/model/common/document_metadata.h"
#include "velmora/zipxml/safe_zip.h"

namespace velmora_odf::common {

using velmora_model::common::DocumentMetadata;
using velmora_zipxml::SafeZipArchive;

// meta.xml as metadata: title, subject, the first creator or initial creator with text as
// author, keywords joined by ", ", language. The empty metadata when it is absent or not UTF-8.
DocumentMetadata parse_odf_meta(const SafeZipArchive& archive);

// The text of meta.xml (generator "Velmora/1.0", creator the author or "Velmora").
std::string build_odf_meta_xml(const DocumentMetadata& metadata);

// The text of META-INF/manifest.xml: the package itself with `media_type`, content.xml,
// styles.xml, meta.xml, then each further (full path, media type) in the order given.
std::string build_odf_manifest_xml(std::string_view media_type,
                                   const std::vector<std::pair<std::string, std::string>>& files);

// The preserved parts that belong in an OpenDocument package: parts of an OOXML package
// ([Content_Types].xml, relationship parts, word/, xl/, ppt/, docProps/, customXml/) are
// left out, so a document first read from another family never carries them along.
std::vector<velmora_model::common::PassthroughPart> odf_passthrough(
    const std::vector<velmora_model::common::PassthroughPart>& parts);

// The manifest media type of a preserved part, by extension; empty when unknown.
std::string odf_media_type_for(std::string_view path);

}  // namespace velmora_odf::common
