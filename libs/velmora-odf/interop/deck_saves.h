// What the deck interop tests share: a LibreOffice deck read from its pptx and odp, and our saves of it.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "interop_util.h"
#include "test_needs.h"
#include "velmora/odf/odp.h"
#include "velmora/ooxml/pptx_reader.h"
#include "velmora/ooxml/pptx_writer.h"

namespace velmora_odf::interop {

// LibreOffice's pptx and odp of the flat deck `fodp` (beside this file), as dir/out/deck.pptx and
// dir/out/deck.odp. True when soffice ran both.
inline bool libreoffice_deck(const fs::path& dir, const std::string& fodp) {
  fs::copy_file(fs::path(VELMORA_SOURCE_DIR) / "libs/velmora-odf/interop" / fodp, dir / "deck.fodp");
  return convert(dir, "pptx", {"deck.fodp"}) && convert(dir, "odp", {"deck.fodp"});
}

// A line by its two points in centimetres, the leftmost (then topmost) first, to a tenth of a
// millimetre: "line x1 y1 x2 y2", whichever end a program writes first.
inline std::string line_points(double x1, double y1, double x2, double y2) {
  if (x2 < x1 - 1e-6 || (std::fabs(x2 - x1) < 1e-6 && y2 < y1)) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  char out[80];
  std::snprintf(out, sizeof out, "line %.1f %.1f %.1f %.1f", x1, y1, x2, y2);
  return out;
}

// A pptx another program might write, made by the python script `maker` (beside this file) as
// dir/deck.pptx, with LibreOffice's flat and odp readings of it in dir/out. True when all ran.
inline bool hand_written_deck(const fs::path& dir, const std::string& maker) {
  const fs::path script = fs::path(VELMORA_SOURCE_DIR) / "libs/velmora-odf/interop" / maker;
  const std::string make = std::string(velmora_test::kPython) + " '" + script.string() + "' '" + (dir / "deck.pptx").string() + "'";
  return std::system(make.c_str()) == 0 && convert(dir, "fodp", {"deck.pptx"}) && convert(dir, "odp", {"deck.pptx"});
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

// Our saves of LibreOffice's pptx and odp in dir/out (libreoffice_deck), the pptx one also with
// its first slide's elements moved by dx, dy points so that the slide is written afresh; empty,
// with a failure recorded, when a reading fails.
inline std::vector<std::pair<std::string, std::string>> saves_of_libreoffice_deck(const fs::path& dir, double dx, double dy) {
  auto from_pptx = velmora_ooxml::pptx::read_pptx(slurp(dir / "out/deck.pptx"));
  auto from_odp = velmora_odf::odp::read_odp(slurp(dir / "out/deck.odp"));
  EXPECT_TRUE(from_pptx.ok()) << "LibreOffice's pptx";
  EXPECT_TRUE(from_odp.ok()) << "LibreOffice's odp";
  if (!from_pptx.ok() || !from_odp.ok()) return {};
  velmora_model::slides::Presentation moved = *from_pptx;
  for (auto& e : moved.slides[0].elements) {
    e.x_pt += dx;
    e.y_pt += dy;
  }
  return our_saves(dir, *from_pptx, moved, *from_odp);
}

inline std::vector<std::string> names_of(const std::vector<std::pair<std::string, std::string>>& saves) {
  std::vector<std::string> names;
  for (const auto& save : saves) names.push_back(save.first);
  return names;
}

// LibreOffice's flat reading of each save, by the save's name. A failure is recorded (and the save
// left out) where soffice did not run or read nothing.
inline std::vector<std::pair<std::string, std::string>> flat_readings(const fs::path& dir,
                                                                    const std::vector<std::pair<std::string, std::string>>& saves) {
  std::vector<std::pair<std::string, std::string>> out;
  if (!convert(dir, "fodp", names_of(saves))) {
    ADD_FAILURE() << "LibreOffice read none of our saves";
    return out;
  }
  for (const auto& save : saves) {
    std::string flat = slurp(dir / "out" / (save.first.substr(0, save.first.find('.')) + ".fodp"));
    if (flat.empty()) ADD_FAILURE() << "LibreOffice read nothing of " << save.first;
    else out.emplace_back(save.first, std::move(flat));
  }
  return out;
}

}  // namespace velmora_odf::interop
