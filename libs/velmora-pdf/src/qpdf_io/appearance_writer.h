// The objects of a drawn appearance in an incremental update: the form stream, the fonts it
// names (each written once per update) and its picture. Annotations of ours and the widget of a
// signature field are drawn alike.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "qpdf_io/file_update.h"
#include "update/annotation_drawing.h"

namespace velmora_pdf::update {

// A stream object's text: `dictionary` (its "<<" and entries, without ">>") with the length and,
// where deflating works and `compress` asks for it, the filter.
std::string stream_object(std::string dictionary, std::string_view data, bool compress);

// The fonts the appearances of one update share, each written once when first named.
class AppearanceFonts {
 public:
  explicit AppearanceFonts(FileUpdate& update) : update_(update) {}
  std::string ref(const std::string& name);

 private:
  FileUpdate& update_;
  std::optional<ObjectNumber> encoding_;
  std::map<std::string, std::string> refs_;
};

// Writes the appearance of `d` with its resources; the appearance's reference.
std::string write_appearance(FileUpdate& update, AppearanceFonts& fonts, const AnnotationDrawing& d);

}  // namespace velmora_pdf::update
