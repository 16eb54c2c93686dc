#include "velmora/json/whitespace.h"
#include "velmora/pdf/canvas/text.h"

namespace velmora_pdf::canvas {

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

Rgb parse_hex_rgb(std::string_view text) {
  std::string_view t = velmora_json::trim_unicode_whitespace(text);
  while (!t.empty() && t.front() == '#') t.remove_prefix(1);
  if (t.size() != 6) return kFallbackColor;
  double c[3];
  for (int i = 0; i < 3; ++i) {
    const int hi = hex_digit(t[2 * i]);
    const int lo = hex_digit(t[2 * i + 1]);
    if (hi < 0 || lo < 0) return kFallbackColor;
    c[i] = (hi * 16 + lo) / 255.0;
  }
  return {c[0], c[1], c[2]};
}

}  // namespace velmora_pdf::canvas
