#include "velmora/ooxml/error.h"

namespace velmora_ooxml::error {

std::string OoxmlError::message() const {
  if (const ZipXmlError* inner = zip_xml()) return "ZIP/XML error: " + inner->message();
  return "Malformed OOXML structure: " + std::get<1>(data_);
}

}  // namespace velmora_ooxml::error
