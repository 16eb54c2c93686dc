// What the deck interop tests share: a LibreOffice deck read from its pptx and odp, and our saves of it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "interop_util.h"
#include "velmora/odf/odp.h"
#include "velmora/ooxml/pptx_writer.h"

namespace velmora_odf::interop {

// LibreOffice's pptx and odp of the flat deck `fodp` (beside this file), as dir/out/deck.pptx and
// dir/out/deck.odp. True when soffice ran both.
inline bool libreoffice_deck(const fs::path& dir, const std::string& fodp) {
  fs::copy_file(fs::path(VELMORA_SOURCE_DIR) / "libs/velmora-odf/interop" / fodp, dir / "deck.fodp");
  return convert(dir, "pptx", {"deck.fodp"}) && convert(dir, "odp", {"deck.fodp"});
}

// Our saves, each written into dir under its name: both readings untouched, the pptx one moved, and
// each across formats.
inline std::vector<std::pair<std::string, std::string>> our_saves(const fs::path& dir,
                                                                  const velmora_model::slides::Presentation& from_pptx,
                                                                  const velmora_model::slides::Presentation& moved,
                                                                  const velmora_model::slides::Presentation& from_odp) {
  std::vector<std::pair<std::string, std::string>> saves = {
      {"pptx_unedited.pptx", *velmora_ooxml::pptx::write_pptx(from_pptx)},
      {"pptx_moved.pptx", *velmora_ooxml::pptx::write_pptx(moved)},
      {"odp_unedited.odp", *velmora_odf::odp::write_odp(from_odp)},
      {"pptx_as.odp", *velmora_odf::odp::write_odp(from_pptx)},
      {"odp_as.pptx", *velmora_ooxml::pptx::write_pptx(from_odp)},
  };
  for (const auto& [name, bytes] : saves) spit(dir / name, bytes);
  return saves;
}

inline std::vector<std::string> names_of(const std::vector<std::pair<std::string, std::string>>& saves) {
  std::vector<std::string> names;
  for (const auto& save : saves) names.push_back(save.first);
  return names;
}

}  // namespace velmora_odf::interop
