// PdfError: the one error of the PDF library, and the result type its fallible functions return.
#pragma once

#include <string>
#include <system_error>
#include <utility>
#include <variant>

namespace velmora_pdf {

class PdfError {
 public:
  enum class Kind { InvalidPdf, Signing, Io };

  static PdfError invalid_pdf(std::string text) { return {Kind::InvalidPdf, std::move(text)}; }
  static PdfError signing(std::string text) { return {Kind::Signing, std::move(text)}; }
  // An operating-system error, described by the system ("No such file or directory").
  static PdfError io(std::error_code code) { return {Kind::Io, code.message()}; }

  Kind kind() const { return kind_; }
  const std::string& text() const { return text_; }
  // "Invalid PDF document: {}", "PDF signing failed: {}" or "I/O error: {}".
  std::string message() const;

  bool operator==(const PdfError&) const = default;

 private:
  PdfError(Kind kind, std::string text) : kind_(kind), text_(std::move(text)) {}

  Kind kind_;
  std::string text_;
};

template <class T>
class [[nodiscard]] PdfResult {
 public:
  PdfResult(T value) : data_(std::in_place_index<0>, std::move(value)) {}
  PdfResult(PdfError error) : data_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return data_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() & { return std::get<0>(data_); }
  const T& value() const& { return std::get<0>(data_); }
  T&& value() && { return std::get<0>(std::move(data_)); }
  const PdfError& error() const { return std::get<1>(data_); }

 private:
  std::variant<T, PdfError> data_;
};

}  // namespace velmora_pdf
