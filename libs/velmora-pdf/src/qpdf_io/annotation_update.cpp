#include "qpdf_io/annotation_update.h"

#include <map>
#include <optional>
#include <set>

#include "canvas/deflate.h"
#include "canvas/fonts.h"
#include "update/annotation_drawing.h"
#include "qpdf_io/file_update.h"

namespace velmora_pdf::update {
namespace {

bool is_ours(QPDFObjectHandle annotation) {
  return annotation.isDictionary() && annotation.getKey("/IT").isNameAndEquals("/" + std::string(kOurIntent));
}

ObjectNumber number_of(QPDFObjectHandle object) {
  const QPDFObjGen og = object.getObjGen();
  return {static_cast<std::uint32_t>(og.getObj()), static_cast<std::uint16_t>(og.getGen())};
}

// The objects an annotation of ours brought along: its appearances and what they draw with.
void collect_owned(FileUpdate& update, QPDFObjectHandle annotation, std::set<QPDFObjGen>& owned) {
  auto take = [&](QPDFObjectHandle object) {
    if (update.in_file(object)) owned.insert(object.getObjGen());
  };
  take(annotation);
  QPDFObjectHandle appearances = annotation.getKey("/AP");
  if (!appearances.isDictionary()) return;
  for (const char* state : {"/N", "/R", "/D"}) {
    QPDFObjectHandle stream = appearances.getKey(state);
    if (!stream.isStream()) continue;
    take(stream);
    QPDFObjectHandle resources = stream.getDict().getKey("/Resources");
    if (!resources.isDictionary()) continue;
    for (const char* kind : {"/Font", "/XObject"}) {
      QPDFObjectHandle named = resources.getKey(kind);
      if (!named.isDictionary()) continue;
      for (auto& [name, object] : named.getDictAsMap()) {
        take(object);
        if (object.isDictionary()) take(object.getKey("/Encoding"));
      }
    }
  }
}

std::string num(double value) { return pdf_number(value); }

std::string stream(std::string dictionary, std::string_view data, bool compress) {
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

// The fonts the appearances of one update share, each written once when first named.
class Fonts {
 public:
  explicit Fonts(FileUpdate& update) : update_(update) {}

  std::string ref(const std::string& name) {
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

 private:
  FileUpdate& update_;
  std::optional<ObjectNumber> encoding_;
  std::map<std::string, std::string> refs_;
};

// Writes the annotation and its appearance; the annotation's reference.
std::string write_annotation(FileUpdate& update, Fonts& fonts, const AnnotationDrawing& d, const std::string& page) {
  const ObjectNumber annotation = update.allocate();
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
  update.add(appearance, stream("<< /Type /XObject /Subtype /Form /BBox [0 0 " + num(d.width) + " " + num(d.height) +
                                    "] /Matrix [" + matrix + "] /Resources " + resources,
                                d.content, true));
  update.add(annotation, "<< /Type /Annot /Subtype /" + d.subtype + " /Rect [" + num(d.rect.x1) + " " +
                             num(d.rect.y1) + " " + num(d.rect.x2) + " " + num(d.rect.y2) + "] /P " + page +
                             " /AP << /N " + appearance.ref() + " >> " + d.entries + " >>");
  return annotation.ref();
}

PdfResult<std::string> write(std::string_view pdf, QpdfFile& file,
                             const std::vector<velmora_model::pdf::PdfAnnotation>& annotations) {
  QPDF& q = *file.pdf;
  if (q.isEncrypted()) return PdfError::invalid_pdf("encrypted files keep annotations in the annotation line only");
  std::vector<QPDFObjectHandle> pages = q.getAllPages();
  FileUpdate update(pdf, file);

  // What each page keeps of its list, and whether an earlier save left annotations of ours on it.
  std::vector<std::vector<std::string>> kept(pages.size());
  std::vector<bool> had_ours(pages.size(), false);
  std::set<QPDFObjGen> owned;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    QPDFObjectHandle list = pages[i].getKey("/Annots");
    if (!list.isArray()) continue;
    for (QPDFObjectHandle annotation : list.getArrayAsVector()) {
      if (is_ours(annotation)) {
        had_ours[i] = true;
        collect_owned(update, annotation, owned);
      } else {
        kept[i].push_back(annotation.unparse());
      }
    }
  }
  std::map<std::size_t, std::vector<AnnotationDrawing>> drawn;
  for (const auto& a : annotations) {
    if (a.page_index >= pages.size()) continue;
    if (auto d = draw_annotation(a, FileUpdate::frame(pages[a.page_index]))) drawn[a.page_index].push_back(std::move(*d));
  }
  if (owned.empty() && drawn.empty()) return std::string(pdf);

  std::vector<ObjectNumber> numbers;
  for (const QPDFObjGen& og : owned) numbers.push_back(number_of(q.getObjectByObjGen(og)));
  update.reuse(std::move(numbers));
  Fonts fonts(update);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    auto found = drawn.find(i);
    if (found == drawn.end() && !had_ours[i]) continue;
    std::vector<std::string> list = kept[i];
    if (found != drawn.end() && update.in_file(pages[i])) {
      for (const auto& d : found->second) list.push_back(write_annotation(update, fonts, d, pages[i].unparse()));
    }
    update.set_annotations(pages[i], list);
  }
  return update.finish();
}

}  // namespace

PdfResult<std::string> write_annotation_objects(std::string_view pdf,
                                                const std::vector<velmora_model::pdf::PdfAnnotation>& annotations) {
  auto file = open_qpdf(pdf);
  if (!file.ok()) return file.error();
  if (file.value().needs_password) return PdfError::invalid_pdf("the file is encrypted and needs a password");
  return guarded([&] { return write(pdf, file.value(), annotations); });
}

}  // namespace velmora_pdf::update
