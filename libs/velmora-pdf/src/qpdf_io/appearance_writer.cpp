/*
 * Builds the PDF text of form appearances and of the fonts and images they use, and adds it to a
 * FileUpdate. write_appearance gathers a resource dictionary, asking AppearanceFonts for named
 * fonts so that one object serves many appearances, and then wraps the drawing's content with
 * stream_object. Object numbers are allocated before the bodies that refer to them are written.
 */
#include "qpdf_io/appearance_writer.h"

#include "canvas/deflate.h"
#include "canvas/embedded_font.h"
#include "canvas/fonts.h"

namespace velmora_pdf::update {
namespace {

std::string num(double value) { return pdf_number(value); }

}  // namespace

// The dictionary must arrive open, with its "<<" but no ">>", as the length and the closing are
// added here. For "<<" and the data "abc" uncompressed, the result starts with "<< /Length 3 >>".
// If deflating gives nothing, the data is stored plain; the dictionary has not been moved from by
// then.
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
  } else if (name == "F6") {
    // The font's own number goes first, since that is the one cached and returned; the other two
    // serve the objects it depends on.
    std::vector<ObjectNumber> numbers = {n, update_.allocate(), update_.allocate()};
    std::vector<std::string> refs;
    for (const auto& o : numbers) refs.push_back(o.ref());
    const auto bodies = canvas::detail::lira_font_objects(refs);
    for (std::size_t k = 0; k < bodies.size(); ++k) update_.add(numbers[k], bodies[k]);
  } else {
    // The encoding is written on first need and then shared by the later fonts.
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
  if (!d.fonts.empty() || !d.embedded_fonts.empty()) {
    resources += " /Font <<";
    for (const auto& f : d.fonts) resources += " /" + f + " " + fonts.ref(f);
    // These fonts bypass the cache and are written for each appearance. Their resource names count
    // from one, so index 0 becomes /E1, and refs[0] is the object the name points to.
    for (std::size_t e = 0; e < d.embedded_fonts.size(); ++e) {
      std::vector<ObjectNumber> numbers;
      std::vector<std::string> refs;
      for (std::size_t k = 0; k < canvas::detail::kEmbeddedFontObjects; ++k) {
        numbers.push_back(update.allocate());
        refs.push_back(numbers.back().ref());
      }
      const auto bodies = canvas::detail::embedded_font_objects(d.embedded_fonts[e].first, d.embedded_fonts[e].second, refs);
      for (std::size_t k = 0; k < bodies.size(); ++k) update.add(numbers[k], bodies[k]);
      resources += " /E" + std::to_string(e + 1) + " " + refs[0];
    }
    resources += " >>";
  }
  if (d.image) {
    const ObjectNumber image = update.allocate();
    // The image data is already encoded with the named filter, so it does not go through
    // stream_object, which would add a second /Filter.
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
  // The resources are closed but the outer dictionary stays open for stream_object. The box starts
  // at zero, and a viewer fits it, after the matrix, into the annotation's /Rect.
  update.add(appearance, stream_object("<< /Type /XObject /Subtype /Form /BBox [0 0 " + num(d.width) + " " +
                                           num(d.height) + "] /Matrix [" + matrix + "] /Resources " + resources,
                                       d.content, true));
  return appearance.ref();
}

}  // namespace velmora_pdf::update
