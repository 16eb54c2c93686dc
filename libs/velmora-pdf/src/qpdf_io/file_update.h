// One incremental update of a file parsed by qpdf, as the annotation and signature writers
// build it: object numbers (fresh ones, or numbers of objects being replaced), rewritten pages
// and dictionaries, and the finished bytes with the section that lists them.
#pragma once

#include <qpdf/QPDFObjectHandle.hh>

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "update/incremental.h"
#include "update/page_frame.h"
#include "qpdf_io/qpdf_file.h"

namespace velmora_pdf::update {

struct ObjectNumber {
  std::uint32_t number = 0;
  std::uint16_t generation = 0;
  std::string ref() const;  // "N G R"
};

class FileUpdate {
 public:
  // `file` was opened over `bytes`, is not encrypted and outlives the update.
  FileUpdate(std::string_view bytes, QpdfFile& file);

  QPDF& pdf() { return *file_.pdf; }

  // Numbers of objects this update replaces, handed out before fresh ones; those left over are
  // written as null.
  void reuse(std::vector<ObjectNumber> numbers);
  ObjectNumber allocate();
  void add(ObjectNumber number, std::string body);
  // A signature dictionary, whose /Contents stays unencrypted in an encrypted file.
  void add_signature_value(ObjectNumber number, std::string body);

  // Whether the object stands in the file's own cross-reference data (qpdf makes objects of its
  // own when it repairs a page tree; those cannot be rewritten).
  bool in_file(QPDFObjectHandle object) const;
  // Writes `object` (an indirect dictionary or array) again with `body`.
  void replace(QPDFObjectHandle object, std::string body);
  // The dictionary's text with the `removed` keys left out and `extra` ("/Key value ...") added.
  static std::string dictionary_with(QPDFObjectHandle dictionary, std::initializer_list<std::string_view> removed,
                                     std::string_view extra);

  // The page as the viewer shows it: crop box clipped to the media box (or the media box) and
  // /Rotate, all inherited.
  static PageFrame frame(QPDFObjectHandle page);
  // Gives the page the annotation list `entries` (texts of references or dictionaries),
  // rewriting its /Annots array where that is an object of its own, else the page. False when
  // the page cannot be rewritten.
  bool set_annotations(QPDFObjectHandle page, const std::vector<std::string>& entries);

  // `bytes` and the update.
  std::string finish();

 private:
  std::string_view bytes_;
  QpdfFile& file_;
  std::map<QPDFObjGen, QPDFXRefEntry> xref_;
  std::deque<ObjectNumber> reuse_;
  std::uint32_t next_ = 1;
  std::vector<NewObject> objects_;
  std::optional<std::uint32_t> signature_value_;
};

}  // namespace velmora_pdf::update
