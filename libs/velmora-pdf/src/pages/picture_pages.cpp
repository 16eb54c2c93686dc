#include "pages/picture_pages.h"

#include <algorithm>
#include <cmath>

#include "velmora/pdf/canvas/builder.h"
#include "velmora/pdf/canvas/image.h"

namespace velmora_pdf::pages::detail {

namespace {

// PDF viewers refuse pages outside 3..14400 points.
bool usable_size(double w, double h) {
  return std::isfinite(w) && std::isfinite(h) && w >= 3 && h >= 3 && w <= 14400 && h <= 14400;
}

std::string size_text(double v) {
  if (!std::isfinite(v)) return "not a number";
  std::string s = std::to_string(v);
  s.erase(s.find_last_not_of('0') + 1);
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

}  // namespace

PdfResult<std::string> draw_pages(const std::vector<DrawnPage>& pages, const std::vector<std::size_t>& positions) {
  canvas::PdfBuilder builder("", "");
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const std::string where = "page " + std::to_string(positions[i]) + ": ";
    const double w = std::visit([](const auto& p) { return p.width_pt; }, pages[i]);
    const double h = std::visit([](const auto& p) { return p.height_pt; }, pages[i]);
    if (!usable_size(w, h))
      return PdfError::invalid_pdf(where + "page size " + size_text(w) + " x " + size_text(h) +
                                   " points is outside 3 to 14400");
    canvas::PdfPage page(w, h);
    if (const auto* picture = std::get_if<PicturePage>(&pages[i])) {
      auto image = canvas::decode_data_url_image(picture->data_url);
      if (!image || image->width == 0 || image->height == 0)
        return PdfError::invalid_pdf(where + "the picture cannot be read");
      const double scale = std::min(w / image->width, h / image->height);
      const double dw = image->width * scale, dh = image->height * scale;
      const std::string name = builder.register_image(std::move(*image));
      page.draw_image(name, (w - dw) / 2, (h - dh) / 2, dw, dh);
    }
    builder.push_page(std::move(page));
  }
  return std::move(builder).build();
}

}  // namespace velmora_pdf::pages::detail
