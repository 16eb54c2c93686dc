// What a file gained after an earlier revision of it: incremental updates may add or change
// annotations, form fields and signatures and so leave a seal over that revision standing, but
// anything else (page content and resources, the page tree, the catalog beyond its form, the
// document information) changes what the sealed revision shows.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

#include "qpdf_io/qpdf_file.h"

namespace velmora_pdf::update {

class LaterChanges {
 public:
  // `bytes` outlives this.
  explicit LaterChanges(std::string_view bytes) : bytes_(bytes) {}

  // Whether what follows the first `length` bytes leaves their revision as it shows, changing
  // at most annotations, form fields and signatures. False when qpdf cannot read the file or
  // that revision. Never throws.
  bool only_annotations_after(std::uint64_t length);

  // The whole file as qpdf reads it, opened on first use; none when it cannot be read.
  QPDF* full();

 private:
  bool check(std::uint64_t length);

  std::string_view bytes_;
  std::optional<QpdfFile> full_;
  bool full_tried_ = false;
  std::map<std::uint64_t, bool> answers_;
};

}  // namespace velmora_pdf::update
