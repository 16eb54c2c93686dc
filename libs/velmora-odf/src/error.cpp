#include "velmora/odf/error.h"

namespace velmora_odf::error {

std::string OdfError::message() const {
  if (const ZipXmlError* inner = zip_xml()) return "ZIP/XML error: " + inner->message();
  return "Malformed ODF document: " + std::get<1>(data_);
}

}  // namespace velmora_odf::error
