// OoxmlError: the error of the xlsx, docx and pptx readers and writers. It wraps a container
// failure ("ZIP/XML error: {}") or names a structural problem ("Malformed OOXML structure: {}").
#pragma once

#include <string>
#include <utility>
#include <variant>

#include "velmora/zipxml/error.h"
#include "velmora/zipxml/result.h"

namespace velmora_ooxml::error {

using velmora_zipxml::ZipXmlError;

class OoxmlError {
 public:
  enum class Kind { ZipXml, Malformed };

  // A container failure passed upwards; implicit so that VZ_TRY works across the layers.
  OoxmlError(ZipXmlError inner) : data_(std::move(inner)) {}
  static OoxmlError malformed(std::string description) {
    return OoxmlError(std::in_place_index<1>, std::move(description));
  }

  Kind kind() const { return data_.index() == 0 ? Kind::ZipXml : Kind::Malformed; }
  // The wrapped container error; nullptr for Malformed.
  const ZipXmlError* zip_xml() const { return std::get_if<0>(&data_); }
  std::string message() const;

  bool operator==(const OoxmlError&) const = default;

 private:
  template <std::size_t I, class T>
  OoxmlError(std::in_place_index_t<I> i, T&& v) : data_(i, std::forward<T>(v)) {}

  std::variant<ZipXmlError, std::string> data_;
};

}  // namespace velmora_ooxml::error

namespace velmora_ooxml {
using error::OoxmlError;
template <class T>
using OoxmlResult = velmora_zipxml::Result<T, OoxmlError>;
}  // namespace velmora_ooxml
