#include "velmora/core/error.h"

namespace velmora_core::error {

CoreError CoreError::io(std::error_code code) { return {Kind::Io, code.message()}; }

std::string CoreError::message() const {
  const char* prefix = "";
  switch (kind_) {
    case Kind::Io: prefix = "I/O error: "; break;
    case Kind::Ooxml: prefix = "OOXML error: "; break;
    case Kind::Odf: prefix = "OpenDocument error: "; break;
    case Kind::Pdf: prefix = "PDF error: "; break;
    case Kind::ZipXml: prefix = "ZIP/XML error: "; break;
    case Kind::Serialization: prefix = "Serialization error: "; break;
    case Kind::Unsupported: prefix = "Unsupported format or mismatched document type: "; break;
    case Kind::SuiteBridge: prefix = "Suite bridge unavailable: "; break;
    case Kind::Ai: prefix = "AI service error: "; break;
  }
  return prefix + inner_;
}

}  // namespace velmora_core::error
