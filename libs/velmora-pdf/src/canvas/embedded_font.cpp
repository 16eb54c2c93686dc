#include "canvas/embedded_font.h"

#include <algorithm>

#include "canvas/deflate.h"
#include "canvas/fallback_fonts.h"
#include "canvas/lira_font.h"
#include "canvas/pdf_number.h"

namespace velmora_pdf::canvas::detail {

namespace {

std::string stream(std::string_view data, std::string_view extra = {}) {
  const std::optional<std::string> packed = deflate_level6(data);
  if (!packed) return "<< /Length " + std::to_string(data.size()) + std::string(extra) + " >>\nstream\n" + std::string(data) + "\nendstream";
  return "<< /Length " + std::to_string(packed->size()) + std::string(extra) + " /Filter /FlateDecode >>\nstream\n" + *packed +
         "\nendstream";
}

void hex4(std::string& out, std::uint32_t unit) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHex[(unit >> shift) & 0xF]);
}

void utf16(std::string& out, std::uint32_t cp) {
  if (cp > 0xFFFF) {
    hex4(out, 0xD800 + ((cp - 0x10000) >> 10));
    hex4(out, 0xDC00 + ((cp - 0x10000) & 0x3FF));
  } else {
    hex4(out, cp);
  }
}

std::string to_unicode(const std::vector<std::pair<std::uint16_t, std::uint32_t>>& codes) {
  std::string out =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CIDSystemInfo << /Registry (Adobe) "
      "/Ordering (UCS) /Supplement 0 >> def /CMapName /Adobe-Identity-UCS def /CMapType 2 def\n"
      "1 begincodespacerange <0000> <FFFF> endcodespacerange\n";
  for (std::size_t i = 0; i < codes.size(); i += 100) {
    const std::size_t n = std::min<std::size_t>(100, codes.size() - i);
    out.append(std::to_string(n)).append(" beginbfchar\n");
    for (std::size_t k = i; k < i + n; ++k) {
      out.push_back('<');
      hex4(out, codes[k].first);
      out.append("> <");
      utf16(out, codes[k].second);
      out.append(">\n");
    }
    out.append("endbfchar\n");
  }
  out.append("endcmap CMapName currentdict /CMap defineresource pop end end\n");
  return out;
}

// Six capital letters from the glyphs, so that two different subsets never share a name.
std::string subset_tag(const std::vector<std::pair<std::uint16_t, std::uint32_t>>& codes, std::string_view name) {
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  for (char c : name) mix(static_cast<unsigned char>(c));
  for (const auto& [code, cp] : codes) mix((static_cast<std::uint64_t>(code) << 32) | cp);
  std::string tag;
  for (int i = 0; i < 6; ++i, h /= 26) tag.push_back(static_cast<char>('A' + h % 26));
  return tag;
}

}  // namespace

FontCodes font_codes(std::vector<std::uint32_t> cps) {
  std::sort(cps.begin(), cps.end());
  cps.erase(std::unique(cps.begin(), cps.end()), cps.end());
  FontCodes codes;
  codes.reserve(cps.size());
  std::uint32_t wide = 0xD800;
  for (std::uint32_t cp : cps) {
    codes.emplace_back(static_cast<std::uint16_t>(cp <= 0xFFFF ? cp : std::min<std::uint32_t>(wide++, 0xDFFF)), cp);
  }
  std::sort(codes.begin(), codes.end());
  return codes;
}

std::uint16_t code_of(const FontCodes& codes, std::uint32_t cp) {
  if (cp <= 0xFFFF) return static_cast<std::uint16_t>(cp);
  const auto it = std::find_if(codes.begin(), codes.end(), [&](const auto& c) { return c.second == cp; });
  return it == codes.end() ? 0 : it->first;
}

std::vector<std::string> lira_font_objects(const std::vector<std::string>& refs) {
  return {"<< /Type /Font /Subtype /Type3 /FontBBox [0 0 505 700] /FontMatrix [0.001 0 0 0.001 0 0] /CharProcs << /uni20BA " +
              refs[1] + " >> /Encoding << /Type /Encoding /Differences [65 /uni20BA] >> /FirstChar 65 /LastChar 65 /Widths [" +
              std::to_string(kLiraWidth) + "] /Resources << >> /ToUnicode " + refs[2] + " >>",
          "<< /Length " + std::to_string(kLiraGlyph.size()) + " >>\nstream\n" + std::string(kLiraGlyph) + "\nendstream",
          "<< /Length " + std::to_string(kLiraToUnicode.size()) + " >>\nstream\n" + std::string(kLiraToUnicode) + "\nendstream"};
}

std::vector<std::string> embedded_font_objects(int face, const FontCodes& codes, const std::vector<std::string>& refs) {
  auto ref = [&](std::size_t k) { return refs[k]; };
  const std::size_t first = 0;
  std::vector<std::uint32_t> code_points;
  code_points.reserve(codes.size());
  for (const auto& c : codes) code_points.push_back(c.second);
  FontSubset sub = subset_font(face, code_points).value_or(FontSubset{});
  if (sub.postscript_name.empty()) sub.postscript_name = "Font" + std::to_string(face);
  const bool embedded = !sub.file.empty();
  const std::string name = embedded ? subset_tag(codes, sub.postscript_name) + "+" + sub.postscript_name : sub.postscript_name;

  std::vector<std::string> objects(kEmbeddedFontObjects);
  objects[0] = "<< /Type /Font /Subtype /Type0 /BaseFont /" + name + " /Encoding /Identity-H /DescendantFonts [" +
               ref(first + 1) + "] /ToUnicode " + ref(first + 4) + " >>";

  std::string widths = "[";
  for (std::size_t i = 0; i < codes.size() && i < sub.widths.size();) {
    std::size_t j = i;
    widths.append(std::to_string(codes[i].first)).append(" [");
    while (j < codes.size() && j < sub.widths.size() && codes[j].first == codes[i].first + (j - i)) {
      widths.append(std::to_string(sub.widths[j])).push_back(' ');
      ++j;
    }
    widths.back() = ']';
    widths.push_back(' ');
    i = j;
  }
  if (widths.back() == ' ') widths.pop_back();
  widths.push_back(']');
  objects[1] = "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name +
               " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor " + ref(first + 2) +
               " /DW 1000 /W " + widths + " /CIDToGIDMap " + (embedded ? ref(first + 5) : "/Identity") + " >>";

  const int flags = 32 | (sub.fixed_pitch ? 1 : 0) | (sub.italic_angle != 0 ? 64 : 0);
  std::string descriptor = "<< /Type /FontDescriptor /FontName /" + name + " /Flags " + std::to_string(flags) + " /FontBBox [" +
                           std::to_string(sub.bbox[0]) + " " + std::to_string(sub.bbox[1]) + " " + std::to_string(sub.bbox[2]) + " " +
                           std::to_string(sub.bbox[3]) + "] /ItalicAngle ";
  append_fixed(descriptor, sub.italic_angle, 2);
  descriptor += " /Ascent " + std::to_string(sub.ascent) + " /Descent " + std::to_string(sub.descent) + " /CapHeight " +
                std::to_string(sub.cap_height) + " /StemV 80";
  if (embedded) descriptor += " /FontFile2 " + ref(first + 3);
  objects[2] = descriptor + " >>";
  objects[3] = embedded ? stream(sub.file, " /Length1 " + std::to_string(sub.file.size())) : "null";
  objects[4] = stream(to_unicode(codes));
  if (embedded) {
    const std::size_t count = codes.empty() ? 1 : static_cast<std::size_t>(codes.back().first) + 1;
    std::string map(2 * count, '\0');
    for (std::size_t i = 0; i < codes.size() && i < sub.new_glyph.size(); ++i) {
      map[2 * codes[i].first] = static_cast<char>(sub.new_glyph[i] >> 8);
      map[2 * codes[i].first + 1] = static_cast<char>(sub.new_glyph[i] & 0xFF);
    }
    objects[5] = stream(map);
  } else {
    objects[5] = "null";
  }
  return objects;
}

}  // namespace velmora_pdf::canvas::detail
