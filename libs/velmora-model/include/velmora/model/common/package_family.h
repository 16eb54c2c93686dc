// Which kept package entries belong to which family of formats.
#pragma once

#include <string_view>

#include "velmora/model/common/passthrough_part.h"

namespace velmora_model::common {

// Whether a kept entry belongs to an OOXML package ([Content_Types].xml, relationship parts,
// word/, xl/, ppt/, docProps/, customXml/) or to an OpenDocument one (entries at the package
// root, META-INF/, Configurations2/, Thumbnails/, Pictures/, embedded objects). A document read
// from one family and saved in the other carries none of the first family's entries.
bool is_ooxml_package_part(std::string_view path);
bool is_odf_package_part(std::string_view path);

// The kept entries that may go into a package of that family.
PassthroughList ooxml_passthrough(const PassthroughList& parts);
PassthroughList odf_passthrough(const PassthroughList& parts);

}  // namespace velmora_model::common
