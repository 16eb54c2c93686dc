#include "qpdf_io/appearance_writer.h"

#include "canvas/deflate.h"
#include "canvas/fonts.h"

namespace velmora_pdf::update {
namespace {

std::string num(double value) { return pdf_number(value); }

}  // namespace

std::string stream_object(std::string dictionary, std::string_view data, bool compress) {
  std::string body;
  if (compress) {
    if (auto packed = canvas::detail::deflate_level6(data)) {
      body = std::move(dictionary) + " /Filter /FlateDecode /Length " + std::to_string(packed->size()) +
             " >>\nstream\n" + *packed + "\nendstream";
      return body;
    }
  }
  return std::move(dictionary) + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + std::string(data) +
         "\nendstream";
}

std::string AppearanceFonts::ref(const std::string& name) {
  auto found = refs_.find(name);
  if (found != refs_.end()) return found->second;
  const ObjectNumber n = update_.allocate();
  if (name == "ZaDb") {
    update_.add(n, "<< /Type /Font /Subtype /Type1 /BaseFont /ZapfDingbats >>");
  } else {
    if (!encoding_) {
      encoding_ = update_.allocate();
      update_.add(*encoding_, std::string(canvas::detail::kTurkishEncoding));
    }
    const std::string base(name == "F2" ? canvas::detail::kBaseFonts[1] : canvas::detail::kBaseFonts[0]);
    update_.add(n, "<< /Type /Font /Subtype /Type1 /BaseFont /" + base + " /Encoding " + encoding_->ref() + " >>");
  }
  return refs_.emplace(name, n.ref()).first->second;
}

std::string write_appearance(FileUpdate& update, AppearanceFonts& fonts, const AnnotationDrawing& d) {
  const ObjectNumber appearance = update.allocate();
  std::string resources = "<<";
  if (!d.fonts.empty()) {
    resources += " /Font <<";
    for (const auto& f : d.fonts) resources += " /" + f + " " + fonts.ref(f);
    resources += " >>";
  }
  if (d.image) {
    const ObjectNumber image = update.allocate();
    update.add(image, "<< /Type /XObject /Subtype /Image /Width " + std::to_string(d.image->width) + " /Height " +
                          std::to_string(d.image->height) + " /ColorSpace /" + d.image->color_space +
                          " /BitsPerComponent 8 /Filter /" + d.image->filter + " /Length " +
                          std::to_string(d.image->data.size()) + " >>\nstream\n" + d.image->data + "\nendstream");
    resources += " /XObject << /Im1 " + image.ref() + " >>";
  }
  if (!d.graphics_state.empty()) resources += " /ExtGState << /GS1 " + d.graphics_state + " >>";
  resources += " >>";
  std::string matrix;
  for (double m : d.matrix) matrix += (matrix.empty() ? "" : " ") + pdf_number(m, 0);
  update.add(appearance, stream_object("<< /Type /XObject /Subtype /Form /BBox [0 0 " + num(d.width) + " " +
                                           num(d.height) + "] /Matrix [" + matrix + "] /Resources " + resources,
                                       d.content, true));
  return appearance.ref();
}

}  // namespace velmora_pdf::update
