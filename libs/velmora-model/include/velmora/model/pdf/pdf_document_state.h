#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "velmora/model/common/document_metadata.h"

namespace velmora_model::pdf {

enum class PdfAnnotationKind : std::uint8_t { highlight, ink, stickyNote, stamp, signature };

std::string_view pdf_annotation_kind_name(PdfAnnotationKind kind);

// One point of an ink stroke, as fractions of the page width and height.
struct PdfPoint {
  double x = 0.0;
  double y = 0.0;
  bool operator==(const PdfPoint&) const = default;
};

// One annotation on one page; the box is in fractions of the page from its top-left corner.
struct PdfAnnotation {
  std::string id;
  std::uint32_t page_index = 0;
  PdfAnnotationKind kind = PdfAnnotationKind::highlight;
  double x_norm = 0.0;
  double y_norm = 0.0;
  double width_norm = 0.0;
  double height_norm = 0.0;
  std::string color;  // never interpreted by the back end
  std::optional<std::string> text;
  std::optional<std::string> image_data_url;
  std::optional<std::vector<PdfPoint>> points;
  std::string author;
  std::string created_at;
  bool operator==(const PdfAnnotation&) const = default;
};

// Why a seal's check says what it says, where its badge alone would mislead: a certificate
// signature that holds for the file as it was signed while later updates follow it, or a seal
// line that claims a certificate signature the file does not hold.
enum class PdfSealNote : std::uint8_t { coversEarlierRevision, certificateSignatureMissing };

// What the back end reports about one seal found in, or appended to, a PDF file.
struct PdfSignatureInfo {
  std::string id;
  std::string signer_name;
  std::string reason;
  std::string location;
  std::string signed_at;
  std::string sha256_hex;
  std::string algorithm;
  bool verified = false;
  std::optional<std::string> certificate_subject;
  std::uint32_t page_index = 0;
  std::optional<PdfSealNote> note;
  // For a holding signature another program made: whether its certificate chains to an
  // authority the system trusts. Empty where not judged.
  std::optional<bool> signer_trusted;
  bool operator==(const PdfSignatureInfo&) const = default;
};

// The input of one seal; read only, never written.
struct PdfSignRequest {
  std::string signer_name;
  std::string reason;
  std::string location;
  std::uint32_t page_index = 0;
  double x_norm = 0.0;
  double y_norm = 0.0;
  double width_norm = 0.0;
  double height_norm = 0.0;
  std::optional<std::string> signature_image_data_url;
  std::optional<std::string> certificate_label;
  std::optional<std::string> p12_path;
  std::optional<std::string> p12_password;
  bool operator==(const PdfSignRequest&) const = default;
};

// An opened PDF file: its untouched bytes as base64 with the annotations and seal records.
struct PdfDocumentState {
  common::DocumentMetadata metadata;
  std::string pdf_base64;
  std::uint32_t page_count = 0;
  std::vector<PdfAnnotation> annotations;
  std::vector<PdfSignatureInfo> signatures;
  bool operator==(const PdfDocumentState&) const = default;
};

// The reply of the seal command: the sealed bytes and the record of the new seal.
struct SignPdfOutput {
  std::string pdf_base64;
  PdfSignatureInfo signature;
  bool operator==(const SignPdfOutput&) const = default;
};

}  // namespace velmora_model::pdf
