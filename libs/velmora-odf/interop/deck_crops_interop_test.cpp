// A picture a deck LibreOffice makes shows cropped (its right half and bottom fifth cut away):
// read with its crop from LibreOffice's pptx and odp, and LibreOffice crops it alike in our saves,
// untouched, moved and across formats (its flat file gives the frame's clip; its PDF shows only
// the picture's red left half). Needs soffice and pdftoppm (label interop).
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "deck_saves.h"
#include "slides/ppm.h"
#include "velmora/ooxml/pptx_reader.h"

namespace velmora_odf::odp {
namespace {

using namespace velmora_odf::interop;
namespace sl = velmora_model::slides;

const sl::SlideElement* picture(const sl::Presentation& deck) {
  for (const auto& e : deck.slides.at(0).elements) {
    if (e.kind == sl::SlideElementKind::image) return &e;
  }
  return nullptr;
}

std::string crop_text(const sl::SlideElement& e) {
  if (!e.crop) return "none";
  char out[96];
  std::snprintf(out, sizeof out, "%.3f %.3f %.3f %.3f", e.crop->left, e.crop->top, e.crop->right, e.crop->bottom);
  return out;
}

TEST(DeckCropsInterop, LibreOfficeDecksReadWithThePicturesCrop) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}));
  const fs::path dir = scratch("deck-crops-read");
  ASSERT_TRUE(libreoffice_deck(dir, "cropped_deck.fodp"));
  auto from_pptx = velmora_ooxml::pptx::read_pptx(slurp(dir / "out/deck.pptx"));
  auto from_odp = read_odp(slurp(dir / "out/deck.odp"));
  ASSERT_TRUE(from_pptx.ok());
  ASSERT_TRUE(from_odp.ok());
  for (const auto& [format, deck] : {std::pair<std::string, const sl::Presentation*>{"pptx", &*from_pptx}, {"odp", &*from_odp}}) {
    const sl::SlideElement* e = picture(*deck);
    ASSERT_TRUE(e) << format;
    EXPECT_EQ(crop_text(*e), "0.000 0.000 0.500 0.200") << format;
  }
  fs::remove_all(dir);
}

// The frame's clip as LibreOffice reads it: top, right, bottom and left in centimetres.
std::string clip_of(const std::string& flat) {
  std::smatch m;
  if (!std::regex_search(flat, m, std::regex(R"re(fo:clip="rect\(([-\d.]+)cm, ([-\d.]+)cm, ([-\d.]+)cm, ([-\d.]+)cm\)")re"))) return "none";
  char out[96];
  std::snprintf(out, sizeof out, "%.2f %.2f %.2f %.2f", std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]));
  return out;
}

TEST(DeckCropsInterop, LibreOfficeCropsThePictureInOurSaves) {
  ASSERT_TRUE(velmora_test::installed({"soffice", "pdftoppm"}));
  const fs::path dir = scratch("deck-crops-saves");
  ASSERT_TRUE(libreoffice_deck(dir, "cropped_deck.fodp"));
  const auto saves = saves_of_libreoffice_deck(dir, 0, 1);
  ASSERT_FALSE(saves.empty());
  ASSERT_TRUE(convert(dir, "pdf", names_of(saves)));
  for (const auto& [name, flat] : flat_readings(dir, saves)) {
    // The picture measures 5.29 by 2.65 cm: half its width and a fifth of its height cut away.
    EXPECT_EQ(clip_of(flat), "0.00 2.65 0.53 0.00") << name;
    const std::string stem = name.substr(0, name.find('.'));
    run("cd '" + dir.string() + "' && pdftoppm -r 20 -f 1 -l 1 out/" + stem + ".pdf " + stem);
    // Across the frame (2 to 10 cm of the 28 cm page, 2 to 10 of 15.75 cm) only the red half shows.
    std::vector<std::pair<double, double>> where;
    for (int i = 0; i < 8; ++i) where.emplace_back((2.5 + i) / 28.0, 6.0 / 15.75);
    const auto pixels = velmora_interop::ppm_pixels(dir / (stem + "-1.ppm"), where, true);
    ASSERT_EQ(pixels.size(), where.size()) << name;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      EXPECT_TRUE(pixels[i].r > 200 && pixels[i].b < 60) << name << " at " << where[i].first << ": " << pixels[i].r << " " << pixels[i].g << " " << pixels[i].b;
    }
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace velmora_odf::odp
