/*
 * Builds the readable message of an error by putting a fixed prefix for its kind before the stored
 * text.
 */
#include "velmora/zipxml/error.h"

namespace velmora_zipxml::error {

std::string ZipXmlError::message() const {
  switch (kind_) {
    case Kind::Zip: return "ZIP archive error: " + text_;
    case Kind::Io: return "I/O error: " + text_;
    case Kind::Xml: return "XML error: " + text_;
    case Kind::UnsafePath: return "Unsafe archive path rejected (Zip-Slip guard): " + text_;
    case Kind::Symlink: return "Symlink entry rejected for security: " + text_;
    case Kind::LimitExceeded: return "Archive exceeds safety limit: " + text_;
    case Kind::MissingEntry: return "Missing required container entry: " + text_;
    // The one kind that uses both strings: text_ names the entry and detail_ describes the fault.
    case Kind::InvalidUtf8: return "Invalid UTF-8 in entry " + text_ + ": " + detail_;
    case Kind::Base64: return "Base64 decode error: " + text_;
  }
  // Reached only when kind_ holds a value that no case names.
  return text_;
}

}  // namespace velmora_zipxml::error
