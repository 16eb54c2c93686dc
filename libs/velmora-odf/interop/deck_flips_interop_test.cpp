// Mirrored shapes and pictures in both deck formats: LibreOffice's pptx and odp of a LibreOffice
// deck (an arrow mirrored left to right, a triangle top to bottom, a mirrored picture, the same
// arrow and picture also turned, a plain triangle) read with each one's mirrors, turn and middle,
// and LibreOffice finds the same in our pptx and odp saves, unedited, moved and across formats;
// so too for shapes in groups turned over and turned. Needs soffice and python (label interop).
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

// "shape h 330 deg about 5.1 12.2": what it is, its mirrors (h, v, hv or -), its clockwise turn
// after the mirror, its middle in centimetres.
std::string seen(bool picture, bool h, bool v, double turn, double cx, double cy) {
  char s[96];
  std::snprintf(s, sizeof s, "%s %s %.0f deg about %.1f %.1f", picture ? "picture" : "shape",
                h && v ? "hv" : h ? "h" : v ? "v" : "-", std::fmod(std::round(turn) + 360, 360), cx, cy);
  return s;
}

std::vector<std::string> drawn(const sl::Presentation& deck) {
  std::vector<std::string> out;
  for (const auto& e : deck.slides.at(0).elements) {
    if (e.shape == sl::ShapeKind::line) {
      const double r = e.rotation_deg * M_PI / 180, half = e.width_pt / 2 / kCm;
      const double cx = (e.x_pt + e.width_pt / 2) / kCm, cy = (e.y_pt + e.height_pt / 2) / kCm;
      out.push_back(line_points(cx - half * std::cos(r), cy - half * std::sin(r), cx + half * std::cos(r), cy + half * std::sin(r)));
      continue;
    }
    out.push_back(seen(e.kind == sl::SlideElementKind::image, e.style.flip_h, e.style.flip_v, e.rotation_deg,
                       (e.x_pt + e.width_pt / 2) / kCm, (e.y_pt + e.height_pt / 2) / kCm));
  }
  return out;
}

// The same from LibreOffice's flat file: a shape's mirrors are in its geometry, a picture's in its
// style; a shape mirrored once turns the other way round there.
std::vector<std::string> drawn(const std::string& flat) {
  std::vector<std::string> out;
  std::string page = flat.substr(flat.find("<draw:page "));
  page = page.substr(0, page.find("<presentation:notes"));
  const std::regex item(R"re(<draw:(custom-shape|frame|connector|line) ([^>]*?)(?:/>|>([\s\S]*?)</draw:\1>))re");
  auto number = [](const std::string& attrs, const std::string& name) {
    std::smatch m;
    return std::regex_search(attrs, m, std::regex(name + R"re(="(-?[0-9.]+)cm")re")) ? std::stod(m[1]) : NAN;
  };
  auto has = [](const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; };
  for (auto it = std::sregex_iterator(page.begin(), page.end(), item); it != std::sregex_iterator(); ++it) {
    const std::string attrs = (*it)[2], inner = (*it)[3];
    if ((*it)[1] == "connector" || (*it)[1] == "line") {
      out.push_back(line_points(number(attrs, "svg:x1"), number(attrs, "svg:y1"), number(attrs, "svg:x2"), number(attrs, "svg:y2")));
      continue;
    }
    const bool picture = (*it)[1] == "frame";
    bool h, v;
    if (picture) {
      std::smatch m;
      std::regex_search(attrs, m, std::regex(R"re(draw:style-name="([^"]+)")re"));
      const std::size_t at = flat.find("style:name=\"" + std::string(m[1]) + "\"");
      const std::string style = at == std::string::npos ? "" : flat.substr(at, flat.find("</style:style>", at) - at);
      std::smatch mirror;
      std::regex_search(style, mirror, std::regex(R"re(style:mirror="([^"]*)")re"));
      const std::string how = mirror.empty() ? "" : std::string(mirror[1]);
      h = has(how, "horizontal");
      v = has(how, "vertical");
    } else {
      h = has(inner, "draw:mirror-horizontal=\"true\"");
      v = has(inner, "draw:mirror-vertical=\"true\"");
    }
    std::smatch m;
    const double w = number(attrs, "svg:width"), ht = number(attrs, "svg:height");
    double turn = 0, x = number(attrs, "svg:x"), y = number(attrs, "svg:y");
    if (std::regex_search(attrs, m, std::regex(R"re(rotate \((-?[0-9.e-]+)\) translate \((-?[0-9.]+)cm (-?[0-9.]+)cm\))re"))) {
      turn = std::stod(m[1]);
      x = std::stod(m[2]);
      y = std::stod(m[3]);
    }
    const double cx = x + std::cos(turn) * w / 2 + std::sin(turn) * ht / 2;
    const double cy = y - std::sin(turn) * w / 2 + std::cos(turn) * ht / 2;
    double clockwise = -turn * 180 / M_PI;
    if (!picture && h != v) clockwise = -clockwise;
    out.push_back(seen(picture, h, v, clockwise, cx, cy));
  }
  return out;
}

TEST(DeckFlipsInterop, MirrorsComeThroughLibreOfficeAndOurSaves) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}));
  const fs::path dir = scratch("deck-flips");
  ASSERT_TRUE(libreoffice_deck(dir, "flips_deck.fodp"));
  auto from_pptx = velmora_ooxml::pptx::read_pptx(slurp(dir / "out/deck.pptx"));
  auto from_odp = read_odp(slurp(dir / "out/deck.odp"));
  ASSERT_TRUE(from_pptx.ok());
  ASSERT_TRUE(from_odp.ok());
  const std::vector<std::string> want = {
      "shape h 0 deg about 5.0 3.5",       "shape v 0 deg about 13.0 4.0",  "picture h 0 deg about 22.0 4.0",
      "shape h 330 deg about 5.1 12.2",     "shape - 0 deg about 15.0 11.0", "picture h 30 deg about 21.7 13.1"};
  EXPECT_EQ(drawn(*from_pptx), want) << "read from pptx";
  EXPECT_EQ(drawn(*from_odp), want) << "read from odp";

  // Moved a centimetre to the right, every shape is written anew.
  sl::Presentation moved = *from_pptx;
  for (auto& e : moved.slides[0].elements) e.x_pt += kCm;
  std::vector<std::string> moved_want = {
      "shape h 0 deg about 6.0 3.5",       "shape v 0 deg about 14.0 4.0",  "picture h 0 deg about 23.0 4.0",
      "shape h 330 deg about 6.1 12.2",     "shape - 0 deg about 16.0 11.0", "picture h 30 deg about 22.7 13.1"};
  const auto saves = our_saves(dir, *from_pptx, moved, *from_odp);
  for (const auto& [name, flat] : flat_readings(dir, saves)) {
    EXPECT_EQ(drawn(flat), name == "pptx_moved.pptx" ? moved_want : want) << name;
  }
  if (!HasFailure()) fs::remove_all(dir);
}

// Groups another program wrote turned over and turned, in a pptx written by hand: each shape and
// line inside reads mirrored and turned as LibreOffice shows it, and our saves, which write the
// shapes out of their groups, show the same.
TEST(DeckFlipsInterop, GroupsMirrorAndTurnWhatTheyHold) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}));
  const fs::path dir = scratch("deck-groups");
  ASSERT_TRUE(hand_written_deck(dir, "groups_pptx_make.py"));
  auto from_pptx = velmora_ooxml::pptx::read_pptx(slurp(dir / "deck.pptx"));
  auto from_odp = read_odp(slurp(dir / "out/deck.odp"));
  ASSERT_TRUE(from_pptx.ok());
  ASSERT_TRUE(from_odp.ok());
  const std::vector<std::string> want = {"shape h 0 deg about 8.0 3.5", "shape - 90 deg about 16.0 2.5", "line 2.0 12.0 6.0 8.0"};
  EXPECT_EQ(drawn(slurp(dir / "out/deck.fodp")), want) << "LibreOffice's reading";
  EXPECT_EQ(drawn(*from_pptx), want) << "read from pptx";
  EXPECT_EQ(drawn(*from_odp), want) << "read from odp";

  sl::Presentation moved = *from_pptx;
  for (auto& e : moved.slides[0].elements) e.x_pt += kCm;
  const std::vector<std::string> moved_want = {"shape h 0 deg about 9.0 3.5", "shape - 90 deg about 17.0 2.5", "line 3.0 12.0 7.0 8.0"};
  fs::remove(dir / "out/deck.fodp");
  const auto saves = our_saves(dir, *from_pptx, moved, *from_odp);
  for (const auto& [name, flat] : flat_readings(dir, saves)) {
    EXPECT_EQ(drawn(flat), name == "pptx_moved.pptx" ? moved_want : want) << name;
  }
  if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
}  // namespace velmora_odf::odp
