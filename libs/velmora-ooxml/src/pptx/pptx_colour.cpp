// Colour elements resolved through the deck's own theme, and the theme part itself.
#include "pptx/pptx_colour.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>

#include "pptx/pptx_shared.h"
#include "velmora/zipxml/xml_utils.h"

namespace velmora_ooxml::pptx::detail {
namespace {

namespace xml = velmora_zipxml::xml;
using velmora_zipxml::xml_utils::get_attr;
using velmora_zipxml::xml_utils::normalize_hex_bare;

constexpr std::string_view kSchemeNames[] = {"dk1",     "lt1",     "dk2",     "lt2",     "accent1",
                                             "accent2", "accent3", "accent4", "accent5", "accent6",
                                             "hlink",   "folHlink"};

// The preset colour names: the web's named colours, with "dk", "lt" and "med" short for
// "dark", "light" and "medium"; letter case aside.
std::optional<std::string> preset_colour(std::string_view name) {
  static constexpr std::pair<std::string_view, std::string_view> kPresets[] = {
      {"aliceBlue", "F0F8FF"}, {"antiqueWhite", "FAEBD7"}, {"aqua", "00FFFF"}, {"aquamarine", "7FFFD4"}, {"azure",
      "F0FFFF"}, {"beige", "F5F5DC"}, {"bisque", "FFE4C4"}, {"black", "000000"}, {"blanchedAlmond", "FFEBCD"},
      {"blue", "0000FF"}, {"blueViolet", "8A2BE2"}, {"brown", "A52A2A"}, {"burlyWood", "DEB887"}, {"cadetBlue",
      "5F9EA0"}, {"chartreuse", "7FFF00"}, {"chocolate", "D2691E"}, {"coral", "FF7F50"}, {"cornflowerBlue",
      "6495ED"}, {"cornsilk", "FFF8DC"}, {"crimson", "DC143C"}, {"cyan", "00FFFF"}, {"darkBlue", "00008B"},
      {"darkCyan", "008B8B"}, {"darkGoldenrod", "B8860B"}, {"darkGray", "A9A9A9"}, {"darkGreen", "006400"},
      {"darkGrey", "A9A9A9"}, {"darkKhaki", "BDB76B"}, {"darkMagenta", "8B008B"}, {"darkOliveGreen", "556B2F"},
      {"darkOrange", "FF8C00"}, {"darkOrchid", "9932CC"}, {"darkRed", "8B0000"}, {"darkSalmon", "E9967A"},
      {"darkSeaGreen", "8FBC8F"}, {"darkSlateBlue", "483D8B"}, {"darkSlateGray", "2F4F4F"}, {"darkSlateGrey",
      "2F4F4F"}, {"darkTurquoise", "00CED1"}, {"darkViolet", "9400D3"}, {"deepPink", "FF1493"}, {"deepSkyBlue",
      "00BFFF"}, {"dimGray", "696969"}, {"dimGrey", "696969"}, {"dodgerBlue", "1E90FF"}, {"firebrick", "B22222"},
      {"floralWhite", "FFFAF0"}, {"forestGreen", "228B22"}, {"fuchsia", "FF00FF"}, {"gainsboro", "DCDCDC"},
      {"ghostWhite", "F8F8FF"}, {"gold", "FFD700"}, {"goldenrod", "DAA520"}, {"gray", "808080"}, {"green",
      "008000"}, {"greenYellow", "ADFF2F"}, {"grey", "808080"}, {"honeydew", "F0FFF0"}, {"hotPink", "FF69B4"},
      {"indianRed", "CD5C5C"}, {"indigo", "4B0082"}, {"ivory", "FFFFF0"}, {"khaki", "F0E68C"}, {"lavender",
      "E6E6FA"}, {"lavenderBlush", "FFF0F5"}, {"lawnGreen", "7CFC00"}, {"lemonChiffon", "FFFACD"}, {"lightBlue",
      "ADD8E6"}, {"lightCoral", "F08080"}, {"lightCyan", "E0FFFF"}, {"lightGoldenrodYellow", "FAFAD2"},
      {"lightGray", "D3D3D3"}, {"lightGreen", "90EE90"}, {"lightGrey", "D3D3D3"}, {"lightPink", "FFB6C1"},
      {"lightSalmon", "FFA07A"}, {"lightSeaGreen", "20B2AA"}, {"lightSkyBlue", "87CEFA"}, {"lightSlateGray",
      "778899"}, {"lightSlateGrey", "778899"}, {"lightSteelBlue", "B0C4DE"}, {"lightYellow", "FFFFE0"}, {"lime",
      "00FF00"}, {"limeGreen", "32CD32"}, {"linen", "FAF0E6"}, {"magenta", "FF00FF"}, {"maroon", "800000"},
      {"mediumAquamarine", "66CDAA"}, {"mediumBlue", "0000CD"}, {"mediumOrchid", "BA55D3"}, {"mediumPurple",
      "9370DB"}, {"mediumSeaGreen", "3CB371"}, {"mediumSlateBlue", "7B68EE"}, {"mediumSpringGreen", "00FA9A"},
      {"mediumTurquoise", "48D1CC"}, {"mediumVioletRed", "C71585"}, {"midnightBlue", "191970"}, {"mintCream",
      "F5FFFA"}, {"mistyRose", "FFE4E1"}, {"moccasin", "FFE4B5"}, {"navajoWhite", "FFDEAD"}, {"navy", "000080"},
      {"oldLace", "FDF5E6"}, {"olive", "808000"}, {"oliveDrab", "6B8E23"}, {"orange", "FFA500"}, {"orangeRed",
      "FF4500"}, {"orchid", "DA70D6"}, {"paleGoldenrod", "EEE8AA"}, {"paleGreen", "98FB98"}, {"paleTurquoise",
      "AFEEEE"}, {"paleVioletRed", "DB7093"}, {"papayaWhip", "FFEFD5"}, {"peachPuff", "FFDAB9"}, {"peru", "CD853F"},
      {"pink", "FFC0CB"}, {"plum", "DDA0DD"}, {"powderBlue", "B0E0E6"}, {"purple", "800080"}, {"red", "FF0000"},
      {"rosyBrown", "BC8F8F"}, {"royalBlue", "4169E1"}, {"saddleBrown", "8B4513"}, {"salmon", "FA8072"},
      {"sandyBrown", "F4A460"}, {"seaGreen", "2E8B57"}, {"seaShell", "FFF5EE"}, {"sienna", "A0522D"}, {"silver",
      "C0C0C0"}, {"skyBlue", "87CEEB"}, {"slateBlue", "6A5ACD"}, {"slateGray", "708090"}, {"slateGrey", "708090"},
      {"snow", "FFFAFA"}, {"springGreen", "00FF7F"}, {"steelBlue", "4682B4"}, {"tan", "D2B48C"}, {"teal", "008080"},
      {"thistle", "D8BFD8"}, {"tomato", "FF6347"}, {"turquoise", "40E0D0"}, {"violet", "EE82EE"}, {"wheat",
      "F5DEB3"}, {"white", "FFFFFF"}, {"whiteSmoke", "F5F5F5"}, {"yellow", "FFFF00"}, {"yellowGreen", "9ACD32"}};
  std::string full;
  for (const auto& [short_form, long_form] : {std::pair<std::string_view, std::string_view>{"dk", "dark"}, {"lt", "light"}, {"med", "medium"}}) {
    if (name.size() > short_form.size() && name.starts_with(short_form) &&
        std::isupper(static_cast<unsigned char>(name[short_form.size()]))) {
      full = std::string(long_form) + std::string(name.substr(short_form.size()));
      name = full;
      break;
    }
  }
  auto same = [](std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
  };
  for (const auto& [n, v] : kPresets) {
    if (same(n, name)) return std::string(v);
  }
  return std::nullopt;
}

// A percentage attribute in thousandths (100000 = 1); nothing when absent or not a number.
std::optional<double> fraction(const xml::Tag& tag) {
  auto val = get_attr(tag, "val");
  if (!val) return std::nullopt;
  auto v = parse_float(trim_ws(*val));
  if (!v) return std::nullopt;
  return *v / 100000.0;
}

double clamp01(double v) { return std::isnan(v) ? 0 : std::clamp(v, 0.0, 1.0); }

double hue_part(double p, double q, double t) {
  if (t < 0) t += 1;
  if (t > 1) t -= 1;
  if (t < 1.0 / 6) return p + (q - p) * 6 * t;
  if (t < 0.5) return q;
  if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
  return p;
}

}  // namespace

bool hex_to_rgb(std::string_view hex, double& r, double& g, double& b) {
  auto digits = normalize_hex_bare(hex);
  if (!digits) return false;
  auto part = [&](std::size_t k) {
    int v = 0;
    std::from_chars(digits->data() + k, digits->data() + k + 2, v, 16);
    return v / 255.0;
  };
  r = part(0);
  g = part(2);
  b = part(4);
  return true;
}

std::string rgb_to_hex(double r, double g, double b) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (double c : {r, g, b}) {
    const int v = static_cast<int>(std::lround(clamp01(c) * 255));
    out.push_back(kDigits[v / 16]);
    out.push_back(kDigits[v % 16]);
  }
  return out;
}

void to_hsl(double r, double g, double b, double& h, double& s, double& l) {
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
  l = (mx + mn) / 2;
  if (mx == mn) {
    h = s = 0;
    return;
  }
  const double d = mx - mn;
  s = l > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
  if (mx == r) {
    h = (g - b) / d + (g < b ? 6 : 0);
  } else if (mx == g) {
    h = (b - r) / d + 2;
  } else {
    h = (r - g) / d + 4;
  }
  h /= 6;
}

void from_hsl(double h, double s, double l, double& r, double& g, double& b) {
  if (s == 0) {
    r = g = b = l;
    return;
  }
  const double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
  const double p = 2 * l - q;
  r = hue_part(p, q, h + 1.0 / 3);
  g = hue_part(p, q, h);
  b = hue_part(p, q, h - 1.0 / 3);
}

ColourMap default_colour_map() {
  return {{"bg1", "lt1"}, {"tx1", "dk1"}, {"bg2", "lt2"}, {"tx2", "dk2"}};
}

ColourMap colour_map_of(const xml::Tag& tag) {
  ColourMap map = default_colour_map();
  for (std::string_view key : {"bg1", "tx1", "bg2", "tx2", "accent1", "accent2", "accent3", "accent4", "accent5",
                               "accent6", "hlink", "folHlink"}) {
    if (auto v = get_attr(tag, key)) map[std::string(key)] = std::move(*v);
  }
  return map;
}

ThemePart parse_theme_xml(std::string_view text) {
  ThemePart out;
  std::string slot;  // the scheme colour being read
  bool in_major = false, in_minor = false, in_scheme = false;
  xml::XmlReader reader(text);
  for (xml::Event e = reader.next(); e.kind != xml::EventKind::Eof && e.kind != xml::EventKind::Error;
       e = reader.next()) {
    const std::string_view name = e.tag.local_name();
    if (e.kind == xml::EventKind::End) {
      if (name == "majorFont") in_major = false;
      if (name == "minorFont") in_minor = false;
      if (name == "clrScheme") in_scheme = false;
      if (name == slot) slot.clear();
      continue;
    }
    if (e.kind != xml::EventKind::Start && e.kind != xml::EventKind::Empty) continue;
    if (name == "theme") {
      if (auto n = get_attr(e.tag, "name")) out.name = std::move(*n);
    } else if (name == "clrScheme") {
      in_scheme = e.kind == xml::EventKind::Start && out.colours.empty();
    } else if (in_scheme && std::find(std::begin(kSchemeNames), std::end(kSchemeNames), name) != std::end(kSchemeNames)) {
      if (e.kind == xml::EventKind::Start) slot = std::string(name);
    } else if (!slot.empty() && (name == "srgbClr" || name == "sysClr")) {
      auto v = get_attr(e.tag, name == "srgbClr" ? "val" : "lastClr");
      if (auto hex = v ? normalize_hex_bare(*v) : std::nullopt) out.colours.emplace(slot, *hex);
    } else if (name == "majorFont") {
      in_major = e.kind == xml::EventKind::Start;
    } else if (name == "minorFont") {
      in_minor = e.kind == xml::EventKind::Start;
    } else if (name == "latin" && (in_major || in_minor)) {
      std::string& font = in_major ? out.major_font : out.minor_font;
      if (auto face = get_attr(e.tag, "typeface"); face && font.empty()) font = std::move(*face);
    }
  }
  return out;
}

bool ColourBuilder::is_colour(std::string_view n) {
  return n == "srgbClr" || n == "schemeClr" || n == "sysClr" || n == "prstClr" || n == "scrgbClr" || n == "hslClr";
}

bool ColourBuilder::is_transform(std::string_view n) {
  return n == "lumMod" || n == "lumOff" || n == "tint" || n == "shade" || n == "alpha" || n == "satMod";
}

void ColourBuilder::start(const xml::Tag& tag, const SchemeColours* scheme, const ColourMap* map,
                          const std::optional<std::string>& placeholder) {
  active_ = true;
  ok_ = false;
  alpha_ = 1;
  const std::string_view name = tag.local_name();
  std::optional<std::string> hex;
  if (name == "srgbClr") {
    hex = get_attr(tag, "val");
  } else if (name == "sysClr") {
    hex = get_attr(tag, "lastClr");
    if (!hex) {
      auto val = get_attr(tag, "val");
      hex = val == std::optional<std::string>("window") ? std::optional<std::string>("FFFFFF")
                                                         : std::optional<std::string>("000000");
    }
  } else if (name == "prstClr") {
    if (auto val = get_attr(tag, "val")) hex = preset_colour(*val);
  } else if (name == "schemeClr") {
    auto val = get_attr(tag, "val");
    if (val == std::optional<std::string>("phClr")) {
      hex = placeholder;
    } else if (val) {
      std::string key = *val;
      const ColourMap fallback = default_colour_map();
      const ColourMap& m = map ? *map : fallback;
      if (auto it = m.find(key); it != m.end()) key = it->second;
      if (scheme) {
        if (auto it = scheme->find(key); it != scheme->end()) hex = it->second;
      }
    }
  } else if (name == "scrgbClr") {
    auto channel = [&](const char* a) {
      auto v = get_attr(tag, a);
      auto f = v ? parse_float(trim_ws(*v)) : std::nullopt;
      return f ? clamp01(*f / 100000.0) : 0.0;
    };
    r_ = channel("r");
    g_ = channel("g");
    b_ = channel("b");
    ok_ = true;
    return;
  } else if (name == "hslClr") {
    auto num = [&](const char* a) {
      auto v = get_attr(tag, a);
      auto f = v ? parse_float(trim_ws(*v)) : std::nullopt;
      return f ? *f : 0.0;
    };
    double h = std::fmod(num("hue") / 60000.0 / 360.0, 1.0);
    if (h < 0 || std::isnan(h)) h = 0;
    from_hsl(h, clamp01(num("sat") / 100000.0), clamp01(num("lum") / 100000.0), r_, g_, b_);
    ok_ = true;
    return;
  }
  if (hex) ok_ = hex_to_rgb(*hex, r_, g_, b_);
}

void ColourBuilder::transform(const xml::Tag& tag) {
  if (!active_) return;
  const std::string_view name = tag.local_name();
  const auto v = fraction(tag);
  if (!v) return;
  if (name == "alpha") {
    alpha_ = clamp01(*v);
    return;
  }
  if (!ok_) return;
  if (name == "tint") {
    const double t = clamp01(*v);
    r_ = r_ * t + (1 - t);
    g_ = g_ * t + (1 - t);
    b_ = b_ * t + (1 - t);
  } else if (name == "shade") {
    const double s = clamp01(*v);
    r_ *= s;
    g_ *= s;
    b_ *= s;
  } else {
    double h, s, l;
    to_hsl(r_, g_, b_, h, s, l);
    if (name == "lumMod") l = clamp01(l * *v);
    if (name == "lumOff") l = clamp01(l + *v);
    if (name == "satMod") s = clamp01(s * *v);
    from_hsl(h, s, l, r_, g_, b_);
  }
}

std::optional<std::string> ColourBuilder::finish() {
  active_ = false;
  if (!ok_) return std::nullopt;
  return "#" + rgb_to_hex(r_, g_, b_);
}

}  // namespace velmora_ooxml::pptx::detail
