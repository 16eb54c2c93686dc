// A slide's background: a colour, a linear gradient painted in 48 bands, or a picture
// stretched over the page.
#include <charconv>

#include "canvas/code_points.h"
#include "export/slide_background.h"
#include "velmora/json/whitespace.h"
#include "velmora/pdf/canvas/image.h"

namespace velmora_pdf::exports::detail {

namespace {

std::string_view trim(std::string_view t) { return velmora_json::trim_unicode_whitespace(t); }

struct Stop {
  canvas::Rgb color;
  double position = 0;
};

std::optional<canvas::Rgb> six_hex(std::string_view token) {
  while (!token.empty() && token.front() == '#') token.remove_prefix(1);
  if (token.size() != 6) return std::nullopt;
  for (char c : token) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
  }
  return canvas::parse_hex_rgb(token);
}

std::optional<double> percent(std::string_view token) {
  if (!token.ends_with('%')) return std::nullopt;
  std::string_view number = token.substr(0, token.size() - 1);
  if (number.starts_with('+')) number.remove_prefix(1);
  double v = 0;
  auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), v);
  if (number.empty() || ec != std::errc() || end != number.data() + number.size() || v != v) return std::nullopt;
  return std::clamp(v / 100, 0.0, 1.0);
}

std::vector<Stop> gradient_stops(std::string_view inside) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = inside.find(',', start);
    const std::string_view part = trim(inside.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    const bool direction = part.size() >= 3 && (part.ends_with("deg") || part.starts_with("to "));
    if (!part.empty() && !direction) parts.push_back(part);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  const std::size_t k = parts.size();
  std::vector<Stop> stops;
  for (std::size_t i = 0; i < k; ++i) {
    std::optional<canvas::Rgb> color;
    std::optional<double> position;
    for (std::string_view token : canvas::detail::split_whitespace(parts[i])) {
      token = trim(token);
      if (auto c = six_hex(token)) color = c;
      else if (auto p = percent(token)) position = p;
    }
    if (!color) continue;
    stops.push_back({*color, position.value_or(static_cast<double>(i) / static_cast<double>(std::max<std::size_t>(k, 2) - 1))});
  }
  return stops;
}

canvas::Rgb color_at(const std::vector<Stop>& stops, double s) {
  if (s <= stops.front().position) return stops.front().color;
  for (std::size_t i = 0; i + 1 < stops.size(); ++i) {
    const Stop& a = stops[i];
    const Stop& b = stops[i + 1];
    if (s <= b.position) {
      const double f = std::clamp((s - a.position) / std::max(b.position - a.position, 0.000001), 0.0, 1.0);
      return {a.color.r + (b.color.r - a.color.r) * f, a.color.g + (b.color.g - a.color.g) * f,
              a.color.b + (b.color.b - a.color.b) * f};
    }
  }
  return stops.back().color;
}

}  // namespace

void paint_slide_background(const slides::Slide& slide, const slides::SlideTheme& theme,
                            canvas::PdfBuilder& builder, canvas::PdfPage& page) {
  paint_slide_background(slide, theme, builder, page, 0, 0, page.width(), page.height());
}

void paint_slide_background(const slides::Slide& slide, const slides::SlideTheme& theme,
                            canvas::PdfBuilder& builder, canvas::PdfPage& page, double X, double Y, double W,
                            double H) {
  const std::string& text = slide.background ? *slide.background : theme.background;
  const std::string_view t = trim(text);
  auto solid = [&](std::string_view colour) {
    fill_hex(page, colour);
    page.fill_rect(X, Y, W, H);
  };
  if (t.size() > 4 && t.starts_with("url(") && t.ends_with(')')) {
    std::string_view inside = trim(t.substr(4, t.size() - 5));
    while (!inside.empty() && inside.front() == '"') inside.remove_prefix(1);
    while (!inside.empty() && inside.back() == '"') inside.remove_suffix(1);
    while (!inside.empty() && inside.front() == '\'') inside.remove_prefix(1);
    while (!inside.empty() && inside.back() == '\'') inside.remove_suffix(1);
    if (auto image = canvas::decode_data_url_image(inside)) {
      page.draw_image(builder.register_image(std::move(*image)), X, Y, W, H);
    } else {
      solid(theme.background);
    }
    return;
  }
  if (t.size() > 16 && t.starts_with("linear-gradient(") && t.ends_with(')')) {
    const auto stops = gradient_stops(t.substr(16, t.size() - 17));
    if (stops.size() < 2) {
      solid(text);
      return;
    }
    for (int j = 0; j < 48; ++j) {
      const canvas::Rgb c = color_at(stops, (j + 0.5) / 48);
      page.set_fill_rgb(c.r, c.g, c.b);
      page.fill_rect(X, Y + j * H / 48, W, H / 48 + 0.8);
    }
    return;
  }
  solid(text);
}

}  // namespace velmora_pdf::exports::detail
