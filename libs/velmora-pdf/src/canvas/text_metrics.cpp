// Width estimates and word wrap: fixed per-character widths, never a font file. Beside them the
// advance widths a viewer draws the standard fonts with, from a generated table.
#include <unicode/uchar.h>

#include <cmath>

#include "canvas/closest_form.h"
#include "canvas/code_points.h"
#include "canvas/fallback_fonts.h"
#include "canvas/fonts.h"
#include "canvas/lira_font.h"
#include "canvas/literal.h"
#include "canvas/standard_font_widths.h"
#include "velmora/pdf/canvas/text.h"

namespace velmora_pdf::canvas {

namespace {

// Gives a rough width in ems by the shape of the character. The switch comes first, so M and W get
// 0.8 before the rule for capitals can give them 0.66: "Wil" counts 0.8 + 0.25 + 0.25 = 1.3.
double em_width(std::uint32_t cp) {
  switch (cp) {
    case ' ':
      return 0.28;
    case '!': case '\'': case ',': case '.': case ':': case ';': case 'i': case 'l': case '|':
    case 0x130: case 0x131:  // İ ı
      return 0.25;
    case '(': case ')': case '[': case ']': case 'f': case 'j': case 'r': case 't':
      return 0.33;
    case 'M': case 'W': case 'm': case 'w':
      return 0.8;
    default:
      break;
  }
  if (cp >= 'A' && cp <= 'Z') return 0.66;
  // Capitals beyond ASCII are recognised through ICU, so Ş counts 0.66 and ş the default 0.52.
  if (cp >= 0xC0 && cp <= 0x1F3FF && u_hasBinaryProperty(static_cast<UChar32>(cp), UCHAR_UPPERCASE)) {
    return 0.66;
  }
  return 0.52;
}

}  // namespace

double estimate_text_width(std::string_view text, std::string_view font, double size) {
  // F4 is monospaced at 0.6 em: ten characters at size 10 are 60 wide.
  if (font == "F4") return size * 0.6 * static_cast<double>(detail::count_code_points(text));
  double ems = 0;
  detail::for_each_code_point(text, [&](std::uint32_t cp, std::string_view) { ems += em_width(cp); });
  const double bold = (font == "F2" || font == "F5" || font == "F8" || font == "F10") ? 1.05 : 1.0;
  return size * ems * bold;
}

// Adds up whole thousandths of an em and scales once at the end, so no rounding builds up from
// character to character except where a closest form is measured.
double text_advance_width(std::string_view text, std::string_view font, double size) {
  // These are positions in the Helvetica table, not font numbers: F5 is at 3, and a name not
  // listed here, in the Times faces or as F4 is measured as plain Helvetica.
  const int face = font == "F2" ? 1 : font == "F3" ? 2 : font == "F5" ? 3 : 0;
  const bool courier = font == "F4";
  const int times = detail::times_face(font);
  const auto& widths = times >= 0 ? detail::kTimesWidths[times] : detail::kHelveticaWidths[face];
  auto glyph = [&](unsigned code) -> std::uint32_t { return courier ? 600 : widths[code]; };
  std::uint32_t units = 0;
  // The same choice of glyphs as PdfPage::draw_text.
  detail::for_each_code_point(text, [&](std::uint32_t cp, std::string_view bytes) {
    if (cp >= 32 && cp <= 126) {
      units += glyph(cp);
    } else if (cp < 32 || (cp >= 0x7F && cp <= 0x9F)) {
      units += glyph(' ');
    } else if (cp == 0x20BA) {
      // The sign is drawn from a font of its own, so its width is the same in each face, Courier
      // included.
      units += detail::kLiraWidth;
    } else if (int code = detail::encoded_code(cp); code >= 0) {
      units += glyph(static_cast<unsigned>(code));
    } else if (const detail::FallbackGlyph g = detail::fallback_glyph(font, cp); g.face >= 0) {
      units += g.width;
    } else {
      // Only characters the encoding has, so this does not come back here.
      units += static_cast<std::uint32_t>(std::lround(text_advance_width(detail::closest_standard_form(bytes), font, 1000)));
    }
  });
  return size * static_cast<double>(units) / 1000.0;
}

// One character from a system font is enough for the whole text to be measured with real advances;
// otherwise the estimate is used.
double layout_text_width(std::string_view text, std::string_view font, double size) {
  return detail::needs_system_font(text) ? text_advance_width(text, font, size) : estimate_text_width(text, font, size);
}

namespace {

// Calls `fn` with each line-feed separated paragraph of `text`, empty ones included.
template <typename Fn>
void for_each_paragraph(std::string_view text, Fn&& fn) {
  // "a\n\nb" gives "a", "" and "b", a final line feed gives an empty last paragraph, and an empty
  // text gives one empty paragraph.
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    fn(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return;
    start = end + 1;
  }
}

}  // namespace

// Wraps by counting characters at 0.52 em each: width 100 at size 10 gives 100 / 5.2, so 19 to a
// line. A word longer than that is not cut but gets a line to itself.
std::vector<std::string> wrap_text(std::string_view text, double size, double max_width) {
  const double raw = std::floor(max_width / (size * 0.52));
  // At least 8; a quotient that is not a number counts as 0, an infinite one as unbounded.
  std::size_t capacity = 8;
  // Converting a double too large for the integer type is undefined, so huge and infinite values
  // become 2^50.
  if (raw > 8) capacity = raw >= 1e15 ? std::size_t{1} << 50 : static_cast<std::size_t>(raw);

  std::vector<std::string> lines;
  for_each_paragraph(text, [&](std::string_view paragraph) {
    if (paragraph.empty()) {
      lines.emplace_back();
    } else {
      std::string line;
      std::size_t line_chars = 0;
      for (std::string_view word : detail::split_whitespace(paragraph)) {
        const std::size_t word_chars = detail::count_code_points(word);
        if (line_chars == 0 && line.empty()) {
          line.assign(word);
          line_chars = word_chars;
        } else if (line_chars + 1 + word_chars <= capacity) {
          line.push_back(' ');
          line.append(word);
          line_chars += 1 + word_chars;
        } else {
          lines.push_back(std::move(line));
          line.assign(word);
          line_chars = word_chars;
        }
      }
      // A paragraph of nothing but whitespace has no words and adds no line here, while an empty
      // one added its blank line above.
      if (!line.empty()) lines.push_back(std::move(line));
    }
  });
  // The caller gets at least one line, even for a text of whitespace alone.
  if (lines.empty()) lines.emplace_back();
  return lines;
}

namespace {

// The byte length of the longest start of `word` (whole characters) that fits `max_width`; at
// least one character, so that every line makes progress. One pass over the characters.
std::size_t fitting_prefix(std::string_view word, std::string_view font, double size, double max_width) {
  double width = 0;
  std::size_t k = 0;
  while (k < word.size()) {
    std::size_t next = k + 1;
    while (next < word.size() && (static_cast<unsigned char>(word[next]) & 0xC0) == 0x80) ++next;
    // Characters can be measured one at a time because the advances take no account of neighbours.
    // At 6 each and a limit of 15, two fit (12) and the third (18) ends the loop with k after the
    // second.
    width += text_advance_width(word.substr(k, next - k), font, size);
    if (width > max_width && k > 0) break;
    k = next;
    if (width > max_width) break;
  }
  return k;
}

}  // namespace

std::vector<std::string> wrap_text_to_width(std::string_view text, std::string_view font, double size,
                                            double max_width) {
  // Written as !(max_width > 0) so that a value that is not a number is caught too; such calls
  // fall back to wrapping by character count.
  if (!(max_width > 0) || !std::isfinite(size) || size <= 0) return wrap_text(text, size, max_width);
  std::vector<std::string> lines;
  for_each_paragraph(text, [&](std::string_view paragraph) {
    std::string line;
    for (std::string_view word : detail::split_whitespace(paragraph)) {
      if (!line.empty()) {
        const std::string joined = line + " " + std::string(word);
        if (text_advance_width(joined, font, size) <= max_width) {
          line = joined;
          continue;
        }
        lines.push_back(std::move(line));
        // A moved-from string has no certain content, so it is cleared before it is used again.
        line.clear();
      }
      // A word wider than the line is cut where it stops fitting.
      for (std::size_t cut = fitting_prefix(word, font, size, max_width); cut < word.size();
           cut = fitting_prefix(word, font, size, max_width)) {
        // fitting_prefix takes at least one character, so the word shrinks each time and the loop
        // ends. The pieces become lines at once, and the rest opens a line that later words may
        // join.
        lines.emplace_back(word.substr(0, cut));
        word.remove_prefix(cut);
      }
      line.assign(word);
    }
    // Pushed even when empty, so a blank paragraph keeps its line, as does one of whitespace
    // alone.
    lines.push_back(std::move(line));
  });
  return lines;
}

// Shortens the text to leave room for three dots: in Courier at size 10 and width 50 the dots take
// 18, and five characters (30) fit the remaining 32. When there is no room beyond the dots, they
// are returned alone, even if wider than max_width.
std::string fit_text(std::string_view text, std::string_view font, double size, double max_width) {
  if (text_advance_width(text, font, size) <= max_width) return std::string(text);
  const double room = max_width - text_advance_width("...", font, size);
  if (room <= 0) return "...";
  std::size_t cut = fitting_prefix(text, font, size, room);
  // fitting_prefix returns one character even when it is too wide; here that character is given
  // up.
  if (text_advance_width(text.substr(0, cut), font, size) > room) cut = 0;
  std::string out(text.substr(0, cut));
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out + "...";
}

}  // namespace velmora_pdf::canvas
