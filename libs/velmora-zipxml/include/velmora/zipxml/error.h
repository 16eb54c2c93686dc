// ZipXmlError: the one error of the package container (ZIP reader and writer, XML helpers).
// Every variant has one message; the carried texts fill its placeholders.
#pragma once

#include <string>

namespace velmora_zipxml::error {

class ZipXmlError {
 public:
  enum class Kind {
    Zip,            // "ZIP archive error: {}"
    Io,             // "I/O error: {}"
    Xml,            // "XML error: {}"
    UnsafePath,     // "Unsafe archive path rejected (Zip-Slip guard): {}"
    Symlink,        // "Symlink entry rejected for security: {}"
    LimitExceeded,  // "Archive exceeds safety limit: {}"
    MissingEntry,   // "Missing required container entry: {}"
    InvalidUtf8,    // "Invalid UTF-8 in entry {}: {}"
    Base64,         // "Base64 decode error: {}"
  };

  static ZipXmlError zip(std::string description) { return {Kind::Zip, std::move(description)}; }
  static ZipXmlError io(std::string description) { return {Kind::Io, std::move(description)}; }
  static ZipXmlError xml(std::string description) { return {Kind::Xml, std::move(description)}; }
  // The entry name exactly as it was given, before any normalisation.
  static ZipXmlError unsafe_path(std::string name) { return {Kind::UnsafePath, std::move(name)}; }
  // The entry name as stored in the archive.
  static ZipXmlError symlink(std::string name) { return {Kind::Symlink, std::move(name)}; }
  static ZipXmlError limit_exceeded(std::string what) { return {Kind::LimitExceeded, std::move(what)}; }
  static ZipXmlError missing_entry(std::string name) { return {Kind::MissingEntry, std::move(name)}; }
  static ZipXmlError invalid_utf8(std::string entry, std::string description) {
    return {Kind::InvalidUtf8, std::move(entry), std::move(description)};
  }
  static ZipXmlError base64(std::string description) { return {Kind::Base64, std::move(description)}; }

  Kind kind() const { return kind_; }
  // The carried text (for InvalidUtf8 the entry name).
  const std::string& text() const { return text_; }
  // The second carried text: the decoder's description of an InvalidUtf8 fault; empty otherwise.
  const std::string& detail() const { return detail_; }
  // The variant's message with its placeholders filled.
  std::string message() const;

  bool operator==(const ZipXmlError&) const = default;

 private:
  ZipXmlError(Kind kind, std::string text, std::string detail = {})
      : kind_(kind), text_(std::move(text)), detail_(std::move(detail)) {}

  Kind kind_;
  std::string text_;
  std::string detail_;
};

}  // namespace velmora_zipxml::error

namespace velmora_zipxml {
using error::ZipXmlError;
}  // namespace velmora_zipxml
