// Lines at a slope and a turned box, both ways and in both deck formats: LibreOffice's pptx and
// odp of a LibreOffice deck (a falling line, a rising one, a level one, a filled box turned 30
// degrees) read with each line between its own two points and the box turned about its middle,
// and LibreOffice finds the lines between the same points and the box turned the same in our
// pptx and odp saves, unedited, moved and across formats. Needs soffice (label interop).
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "deck_saves.h"
#include "interop_util.h"
#include "test_needs.h"
#include "velmora/odf/odp.h"
#include "velmora/ooxml/pptx_reader.h"
#include "velmora/ooxml/pptx_writer.h"

namespace velmora_odf::odp {
namespace {

using namespace velmora_odf::interop;
namespace sl = velmora_model::slides;

constexpr double kCm = 72 / 2.54;

// Each line of the deck's first slide, then each other shape's turn and middle, in order.
std::vector<std::string> drawn(const sl::Presentation& deck) {
  std::vector<std::string> out;
  for (const auto& e : deck.slides.at(0).elements) {
    const double cx = (e.x_pt + e.width_pt / 2) / kCm, cy = (e.y_pt + e.height_pt / 2) / kCm;
    if (e.shape == sl::ShapeKind::line) {
      const double r = e.rotation_deg * M_PI / 180, half = e.width_pt / 2 / kCm;
      out.push_back(line_points(cx - half * std::cos(r), cy - half * std::sin(r), cx + half * std::cos(r), cy + half * std::sin(r)));
    } else {
      char s[64];
      std::snprintf(s, sizeof s, "box %.0f deg about %.1f %.1f", std::fmod(e.rotation_deg + 360, 360), cx, cy);
      out.push_back(s);
    }
  }
  return out;
}

// The same from LibreOffice's flat file: its lines' points and its shapes' turns and middles.
std::vector<std::string> drawn(const std::string& flat) {
  std::vector<std::string> out;
  const std::string page = flat.substr(flat.find("<draw:page "));
  const std::regex shape(R"re(<draw:(line|custom-shape|connector) ([^>]*)>)re");
  auto number = [](const std::string& attrs, const std::string& name) {
    std::smatch m;
    return std::regex_search(attrs, m, std::regex(name + R"re(="(-?[0-9.]+)cm")re")) ? std::stod(m[1]) : NAN;
  };
  for (auto it = std::sregex_iterator(page.begin(), page.end(), shape); it != std::sregex_iterator(); ++it) {
    const std::string attrs = (*it)[2];
    if ((*it)[1] != "custom-shape") {
      out.push_back(line_points(number(attrs, "svg:x1"), number(attrs, "svg:y1"), number(attrs, "svg:x2"), number(attrs, "svg:y2")));
      continue;
    }
    // rotate (a) translate (x y): the corner turned about the page's origin, then moved.
    std::smatch m;
    const double w = number(attrs, "svg:width"), h = number(attrs, "svg:height");
    double turn = 0, x = number(attrs, "svg:x"), y = number(attrs, "svg:y");
    if (std::regex_search(attrs, m, std::regex(R"re(rotate \((-?[0-9.e-]+)\) translate \((-?[0-9.]+)cm (-?[0-9.]+)cm\))re"))) {
      turn = std::stod(m[1]);
      x = std::stod(m[2]);
      y = std::stod(m[3]);
    }
    const double cx = x + std::cos(turn) * w / 2 + std::sin(turn) * h / 2;
    const double cy = y - std::sin(turn) * w / 2 + std::cos(turn) * h / 2;
    char s[64];
    std::snprintf(s, sizeof s, "box %.0f deg about %.1f %.1f", std::fmod(-turn * 180 / M_PI + 360, 360), cx, cy);
    out.push_back(s);
  }
  return out;
}

TEST(DeckTurnsInterop, LinesAndTurnsComeThroughLibreOfficeAndOurSaves) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}));
  const fs::path dir = scratch("deck-turns");
  ASSERT_TRUE(libreoffice_deck(dir, "turns_deck.fodp"));
  auto from_pptx = velmora_ooxml::pptx::read_pptx(slurp(dir / "out/deck.pptx"));
  auto from_odp = read_odp(slurp(dir / "out/deck.odp"));
  ASSERT_TRUE(from_pptx.ok());
  ASSERT_TRUE(from_odp.ok());
  const std::vector<std::string> want = {"line 2.0 2.0 10.0 6.0", "line 2.0 12.0 10.0 8.0", "line 12.0 2.0 20.0 2.0",
                                         "box 30 deg about 16.1 9.2"};
  EXPECT_EQ(drawn(*from_pptx), want) << "read from pptx";
  EXPECT_EQ(drawn(*from_odp), want) << "read from odp";

  // Moved a centimetre to the right, every shape is written anew.
  sl::Presentation moved = *from_pptx;
  for (auto& e : moved.slides[0].elements) e.x_pt += kCm;
  const std::vector<std::string> moved_want = {"line 3.0 2.0 11.0 6.0", "line 3.0 12.0 11.0 8.0", "line 13.0 2.0 21.0 2.0",
                                               "box 30 deg about 17.1 9.2"};
  const auto saves = our_saves(dir, *from_pptx, moved, *from_odp);
  for (const auto& [name, flat] : flat_readings(dir, saves)) {
    EXPECT_EQ(drawn(flat), name == "pptx_moved.pptx" ? moved_want : want) << name;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace velmora_odf::odp
