// OdfError: the error of the ods, odt and odp readers and writers. It wraps a container
// failure ("ZIP/XML error: {}") or names a structural problem ("Malformed ODF document: {}").
#pragma once

#include <string>
#include <utility>
#include <variant>

#include "velmora/zipxml/error.h"
#include "velmora/zipxml/result.h"

namespace velmora_odf::error {

using velmora_zipxml::ZipXmlError;

class OdfError {
 public:
  enum class Kind { ZipXml, Malformed };

  // A container failure passed upwards; implicit so that VZ_TRY works across the layers.
  OdfError(ZipXmlError inner) : data_(std::move(inner)) {}
  static OdfError malformed(std::string description) {
    return OdfError(std::in_place_index<1>, std::move(description));
  }

  Kind kind() const { return data_.index() == 0 ? Kind::ZipXml : Kind::Malformed; }
  // The wrapped container error; nullptr for Malformed.
  const ZipXmlError* zip_xml() const { return std::get_if<0>(&data_); }
  std::string message() const;

  bool operator==(const OdfError&) const = default;

 private:
  template <std::size_t I, class T>
  OdfError(std::in_place_index_t<I> i, T&& v) : data_(i, std::forward<T>(v)) {}

  std::variant<ZipXmlError, std::string> data_;
};

}  // namespace velmora_odf::error

namespace velmora_odf {
using error::OdfError;
template <class T>
using OdfResult = velmora_zipxml::Result<T, OdfError>;
}  // namespace velmora_odf
