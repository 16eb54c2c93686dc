/*
 * Sorts package parts by path into an OOXML and an OpenDocument family, and filters the
 * passthrough parts for a target of either family. The OpenDocument test builds on the OOXML one,
 * and the filters drop what the other family claims. Matching is by case-sensitive prefix, suffix
 * or folder name; the content of a part is not looked at.
 */
#include "velmora/model/common/package_family.h"

#include <algorithm>
#include <array>

namespace velmora_model::common {

bool is_ooxml_package_part(std::string_view path) {
  if (path == "[Content_Types].xml" || path.ends_with(".rels")) return true;
  if (path.starts_with("_rels/") || path.find("/_rels/") != std::string_view::npos) return true;
  static constexpr std::array<std::string_view, 5> kFolders = {"word/", "xl/", "ppt/", "docProps/", "customXml/"};
  return std::any_of(kFolders.begin(), kFolders.end(), [&](std::string_view f) { return path.starts_with(f); });
}

bool is_odf_package_part(std::string_view path) {
  // Has to come first: "[Content_Types].xml" has no slash and would otherwise pass as an
  // OpenDocument root part.
  if (is_ooxml_package_part(path)) return false;
  // OOXML keeps nothing but its content types at the root; OpenDocument keeps its main parts there.
  if (path.find('/') == std::string_view::npos) return true;
  static constexpr std::array<std::string_view, 8> kFolders = {"META-INF/", "Configurations2/", "Thumbnails/",
                                                               "Pictures/", "ObjectReplacements/", "Basic/",
                                                               "Dialogs/",  "Scripts/"};
  // Covers numbered folders such as "Object 1/", which a fixed folder name could not match.
  if (path.starts_with("Object ")) return true;
  return std::any_of(kFolders.begin(), kFolders.end(), [&](std::string_view f) { return path.starts_with(f); });
}

namespace {

template <class Keep>
PassthroughList kept(const PassthroughList& parts, Keep keep) {
  PassthroughList out;
  for (const PassthroughPart& p : parts)
    if (keep(p.path)) out.push_back(p);
  return out;
}

}  // namespace

// Filters by what the other family claims, so a path that neither knows, such as "extra/a.bin", is
// kept here and by odf_passthrough alike.
PassthroughList ooxml_passthrough(const PassthroughList& parts) {
  return kept(parts, [](std::string_view path) { return !is_odf_package_part(path); });
}

PassthroughList odf_passthrough(const PassthroughList& parts) {
  return kept(parts, [](std::string_view path) { return !is_ooxml_package_part(path); });
}

}  // namespace velmora_model::common
