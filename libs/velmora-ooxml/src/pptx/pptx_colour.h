// DrawingML colours: the theme's named colours, the master's mapping of bg1/tx1 onto them, and
// the transforms (lumMod, lumOff, tint, shade, alpha) a colour element may carry.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "velmora/zipxml/xml_reader.h"

namespace velmora_ooxml::pptx::detail {

// dk1, lt1, dk2, lt2, accent1..6, hlink, folHlink -> six upper-case hex digits.
using SchemeColours = std::map<std::string, std::string, std::less<>>;
// bg1, tx1, bg2, tx2 (and any other alias) -> a scheme colour name.
using ColourMap = std::map<std::string, std::string, std::less<>>;

// The colour scheme and fonts of one theme part; empty maps and texts when it is missing or
// malformed.
struct ThemePart {
  std::string name;
  SchemeColours colours;
  std::string major_font;
  std::string minor_font;
};
ThemePart parse_theme_xml(std::string_view xml);

// Hue, saturation and lightness of a colour, each from 0 to 1, and back.
void to_hsl(double r, double g, double b, double& h, double& s, double& l);
void from_hsl(double h, double s, double l, double& r, double& g, double& b);
// Channels from 0 to 1 of a hex colour (with or without '#'); false when it is not one.
bool hex_to_rgb(std::string_view hex, double& r, double& g, double& b);
// Six upper-case hex digits, channels clamped to 0..1.
std::string rgb_to_hex(double r, double g, double b);

// The usual mapping, for masters that give none.
ColourMap default_colour_map();
// The p:clrMap (or a:overrideClrMapping) attributes of a tag, over the defaults.
ColourMap colour_map_of(const velmora_zipxml::xml::Tag& tag);

// One colour element being read: started by its tag, changed by its transform children,
// finished at its end. Values out of range are clamped, so any input gives a colour.
class ColourBuilder {
 public:
  static bool is_colour(std::string_view local_name);
  static bool is_transform(std::string_view local_name);

  // `placeholder` stands for phClr (the colour a style reference passes down).
  void start(const velmora_zipxml::xml::Tag& tag, const SchemeColours* scheme, const ColourMap* map,
             const std::optional<std::string>& placeholder = std::nullopt);
  void transform(const velmora_zipxml::xml::Tag& tag);
  bool active() const { return active_; }
  // "#RRGGBB", or nothing when the base did not resolve; the alpha from 0 to 1 beside it.
  std::optional<std::string> finish();
  double alpha() const { return alpha_; }

 private:
  bool active_ = false;
  bool ok_ = false;
  double r_ = 0, g_ = 0, b_ = 0;  // 0..1
  double alpha_ = 1;
};

}  // namespace velmora_ooxml::pptx::detail
