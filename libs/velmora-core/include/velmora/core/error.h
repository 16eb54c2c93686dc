// CoreError: the one error of the core services. A command shows only its message().
#pragma once

#include <string>
#include <system_error>

namespace velmora_core::error {

class CoreError {
 public:
  enum class Kind {
    Io,
    Ooxml,
    Odf,
    Pdf,
    ZipXml,
    Serialization,
    Unsupported,
    SuiteBridge,
    Ai,
  };

  // The wrapped error is kept as its own message text, which is all a caller ever shows.
  CoreError(Kind kind, std::string inner) : kind_(kind), inner_(std::move(inner)) {}

  // An operating-system error, described by the system ("No such file or directory").
  static CoreError io(std::error_code code);
  static CoreError io(int errno_value) { return io(std::error_code(errno_value, std::generic_category())); }
  static CoreError io(std::string description) { return {Kind::Io, std::move(description)}; }
  // A PdfError, kept as its message ("Invalid PDF document: ...").
  static CoreError pdf(std::string message) { return {Kind::Pdf, std::move(message)}; }
  static CoreError serialization(std::string message) { return {Kind::Serialization, std::move(message)}; }
  static CoreError unsupported(std::string text) { return {Kind::Unsupported, std::move(text)}; }
  static CoreError suite_bridge(std::string text) { return {Kind::SuiteBridge, std::move(text)}; }
  static CoreError ai(std::string text) { return {Kind::Ai, std::move(text)}; }

  Kind kind() const { return kind_; }
  const std::string& inner() const { return inner_; }
  // The variant's text with the inner message in place, e.g. "I/O error: Permission denied".
  std::string message() const;

  bool operator==(const CoreError&) const = default;

 private:
  Kind kind_;
  std::string inner_;
};

}  // namespace velmora_core::error
