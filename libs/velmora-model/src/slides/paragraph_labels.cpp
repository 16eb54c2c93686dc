#include "velmora/model/slides/paragraph_labels.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace velmora_model::slides {
namespace {

std::string roman(int n) {
  static const std::pair<int, const char*> kDigits[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"},
                                                        {90, "xc"},  {50, "l"},   {40, "xl"},  {10, "x"},   {9, "ix"},
                                                        {5, "v"},    {4, "iv"},   {1, "i"}};
  std::string out;
  for (const auto& [v, s] : kDigits) {
    for (; n >= v; n -= v) out += s;
  }
  return out;
}

std::string alpha(int n) {
  std::string out;
  while (n > 0) {
    --n;
    out.insert(out.begin(), static_cast<char>('a' + n % 26));
    n /= 26;
  }
  return out;
}

}  // namespace

std::string shown_bullet(std::string_view bullet) {
  // U+F000 to U+F0FF in UTF-8: EF 80 80 to EF 83 BF.
  if (bullet.size() != 3 || static_cast<unsigned char>(bullet[0]) != 0xEF ||
      (static_cast<unsigned char>(bullet[1]) & 0xFC) != 0x80)
    return std::string(bullet);
  const unsigned code = ((static_cast<unsigned char>(bullet[1]) & 0x03u) << 6) | (static_cast<unsigned char>(bullet[2]) & 0x3Fu);
  static constexpr std::pair<unsigned, std::string_view> kSigns[] = {
      {0x6E, "\xE2\x96\xA0"},  // Wingdings black square
      {0x71, "\xE2\x9D\x91"},  // Wingdings shadowed square
      {0x76, "\xE2\x9D\x96"},  // Wingdings diamond of four
      {0x95, "\xE2\x80\xA2"},  // StarBats bullet
      {0xA7, "\xE2\x96\xAA"},  // Wingdings small square
      {0xB7, "\xE2\x80\xA2"},  // Symbol bullet
      {0xD8, "\xE2\x9E\xA2"},  // Wingdings arrowhead
      {0xFC, "\xE2\x9C\x93"},  // Wingdings check mark
  };
  for (const auto& [c, sign] : kSigns) {
    if (c == code) return std::string(sign);
  }
  return "\xE2\x80\xA2";
}

bool symbol_face(std::string_view face) {
  // Files name them in any case ("starbats").
  std::string lower(face);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
  for (std::string_view s : {"symbol", "wingdings", "starbats", "webdings", "marlett"}) {
    if (lower.find(s) != std::string::npos) return true;
  }
  return false;
}

std::string unresolved_look_warning(std::uint64_t count) {
  return std::to_string(count) +
         " dolgu, madde imi resmi ya da tablo stili dosyada bulunamadı: düz dolgu, yuvarlak madde imi ya da düz "
         "hücreler olarak gösteriliyor.";
}

std::string number_label(std::string_view scheme, int n) {
  std::string digits = std::to_string(n);
  const bool upper = scheme.starts_with("alphaUc") || scheme.starts_with("romanUc");
  if (scheme.starts_with("alpha")) digits = alpha(n);
  else if (scheme.starts_with("roman")) digits = roman(n);
  if (upper) std::transform(digits.begin(), digits.end(), digits.begin(), [](char c) { return static_cast<char>(c - 32); });
  if (scheme.ends_with("ParenBoth")) return "(" + digits + ")";
  if (scheme.ends_with("ParenR")) return digits + ")";
  if (scheme.ends_with("Plain")) return digits;
  return digits + ".";
}

std::vector<ListedLine> listed_lines(std::string_view text, const std::vector<SlideParagraph>* paragraphs) {
  std::vector<ListedLine> out;
  std::vector<int> counters;
  for (std::size_t i = 0;; ++i) {
    const std::size_t lf = text.find('\n');
    ListedLine line;
    line.text = std::string(text.substr(0, lf));
    const SlideParagraph* p = paragraphs && i < paragraphs->size() ? &(*paragraphs)[i] : nullptr;
    line.level = p ? std::clamp(p->level, 0, 8) : 0;
    if (p) {
      line.indent_pt = p->indent_pt;
      line.hang_pt = p->hang_pt;
      if (p->label_scale) line.label_scale = label_scale_of(*p->label_scale).value_or(1.0);
      line.label_color = p->label_color;
      line.label_font = p->label_font;
    }
    const auto depth = static_cast<std::size_t>(line.level);
    if (p && p->numbering) {
      counters.resize(depth + 1, 0);
      // A list's first line counts from the file's start.
      if (counters[depth] == 0 && p->start) counters[depth] = std::clamp(*p->start, 1, 32767) - 1;
      line.label = number_label(*p->numbering, ++counters[depth]);
    } else {
      counters.resize(std::min(counters.size(), depth));
      if (p && p->bullet) line.label = *p->bullet;
    }
    out.push_back(std::move(line));
    if (lf == std::string_view::npos) break;
    text.remove_prefix(lf + 1);
  }
  return out;
}

std::optional<double> label_scale_of(double share) {
  if (!std::isfinite(share) || share <= 0) return std::nullopt;
  return std::clamp(std::round(share * 1000) / 1000, 0.25, 4.0);
}

double text_indent_pt(const ListedLine& line, double step) {
  if (line.indent_pt) return *line.indent_pt;
  return step * (line.level + (line.label.empty() ? 0 : 1));
}

double label_indent_pt(const ListedLine& line, double step) {
  if (line.indent_pt) return std::max(*line.indent_pt - line.hang_pt.value_or(step), 0.0);
  return step * line.level;
}

void set_paragraph_indent(SlideParagraph& p, double indent_pt, double hang_pt) {
  constexpr double kMost = 2000;  // wider than any slide
  if (!std::isfinite(indent_pt) || !std::isfinite(hang_pt) || indent_pt < 0 || indent_pt > kMost ||
      std::abs(hang_pt) > kMost) {
    return;
  }
  // Hundredths of a point, so that what a writer writes reads back the same.
  const auto hundredths = [](double v) { return std::round(v * 100) / 100; };
  p.indent_pt = hundredths(indent_pt);
  p.hang_pt = hundredths(std::min(hang_pt, indent_pt));
}

double list_step_pt(const SlideElement& e) {
  constexpr double kStep = 25.5;
  if (!e.paragraphs || !e.text) return kStep;
  double widest = 0;
  for (const auto& line : listed_lines(*e.text, &*e.paragraphs)) {
    if (line.label.empty()) continue;
    // A rough width in ems: narrow punctuation, wide m and w, the rest (digits, letters, bullet
    // signs) alike.
    double ems = 0;
    for (const char ch : shown_bullet(line.label)) {
      const auto c = static_cast<unsigned char>(ch);
      if ((c & 0xC0) == 0x80) continue;  // inside a character
      ems += c == '.' || c == ',' || c == '(' || c == ')' || c == ' ' ? 0.35 : c == 'm' || c == 'M' || c == 'w' || c == 'W' ? 0.9 : 0.65;
    }
    widest = std::max(widest, ems * line.label_scale);
  }
  const double size = std::isfinite(e.style.font_size_pt) ? std::clamp(e.style.font_size_pt, 0.0, 4000.0) : 0.0;
  return widest == 0 ? kStep : std::max(kStep, (widest + 0.25) * size);
}

}  // namespace velmora_model::slides
