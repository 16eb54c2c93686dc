/*
 * Tells the JSON library how the PDF types look as JSON. Records are tables that pair a key with a
 * member, enums are lists of names, and the point has a hand-written codec because it is an array,
 * not an object. Reading a PdfDocumentState leads through its table to the annotations and
 * signatures, whose own tables lead on to kinds, points and notes. A specialization has to be
 * declared before the first code that would instantiate it, so users must include this header
 * first.
 */
#pragma once
// The JSON form of the PDF state records, declared once for the file side, the buffered payload
// and the command side.

#include <array>
#include <string_view>
#include <tuple>
#include <utility>

#include "velmora/json/json.h"
#include "velmora/model/common/common_codecs.h"
#include "velmora/model/pdf/pdf_document_state.h"
#include "writer/json_support.h"

namespace velmora_json {

namespace vp = velmora_model::pdf;
namespace vjs = velmora_model::json_support;

// The names are tied to the enumerators by position alone, so a new kind needs its name at the
// matching place.
template <>
struct Codec<vp::PdfAnnotationKind> : EnumCodec<vp::PdfAnnotationKind> {
  static constexpr std::array<std::string_view, 5> names = {"highlight", "ink", "stickyNote",
                                                            "stamp", "signature"};
};

// A point is a two-number array [x, y]; an array of any other length fails with its length on
// every side, text included. A non-finite coordinate is written as 0.
template <>
struct Codec<vp::PdfPoint> {
  static constexpr std::string_view expecting = "an array of length 2";

  // Looks at the next character before entering the array: end of input gets its own error,
  // anything but a bracket is a type error. The bracket itself is left for in_array, which runs
  // elements() on the content.
  static Status read(Reader& r, vp::PdfPoint& out) {
    int c = r.peek_ws();
    if (c < 0) return r.peek_error(code::kEofValue);
    if (c != '[') return r.invalid_type(expecting);
    return r.in_array([&] { return elements(r, out); });
  }

  // Gives the same length errors as the text side: [5] sets x and then fails with length 1. The
  // first two numbers are read before surplus elements are counted, so a bad number is reported
  // ahead of a wrong length. After a failure out may be half written.
  template <class Tag>
  static Status read(const BasicTree<Tag>& v, vp::PdfPoint& out) {
    if (!v.is_array()) return Error(msg_invalid_type(v.unexpected(), expecting));
    const auto& items = v.as_array();
    double* coords[2] = {&out.x, &out.y};
    for (std::size_t i = 0; i < 2; ++i) {
      if (i >= items.size()) return Error(msg_invalid_length(i, expecting));
      VJ_TRY(Codec<double>::read(items[i], *coords[i]));
    }
    if (items.size() > 2) return Error(msg_invalid_length(items.size(), expecting));
    return ok();
  }

  // JSON has no form for NaN or infinity, hence the finite codec for both numbers.
  static void write(Writer& w, const vp::PdfPoint& p) {
    w.begin_array();
    vjs::FiniteF64<0>::write(w, p.x);
    vjs::FiniteF64<0>::write(w, p.y);
    w.end_array();
  }

 private:
  static Status elements(Reader& r, vp::PdfPoint& out) {
    // One flag serves both loops, because the second goes on in the same array where the first
    // stopped.
    bool first = true;
    double* coords[2] = {&out.x, &out.y};
    for (std::size_t i = 0; i < 2; ++i) {
      VJ_TRY_ASSIGN(bool more, r.next_element(first));
      if (!more) return Error(msg_invalid_length(i, expecting));
      VJ_TRY(Codec<double>::read(r, *coords[i]));
    }
    // Surplus elements are skipped but still counted, so the message can give the real length:
    // [1,2,3,4] fails with 4, not 3. Stopping at the third would leave the reader in the middle of
    // the array. Malformed text in a surplus element is reported before the length.
    std::size_t count = 2;
    for (;;) {
      VJ_TRY_ASSIGN(bool more, r.next_element(first));
      if (!more) break;
      VJ_TRY(r.skip_value());
      ++count;
    }
    if (count > 2) return Error(msg_invalid_length(count, expecting));
    return ok();
  }
};

// The four normalized measures use the finite codec, so a NaN or infinite one is written as 0 and
// the record stays valid JSON. None of the fields has kDefault.
template <>
struct Codec<vp::PdfAnnotation> : RecordCodec<vp::PdfAnnotation> {
  using T = vp::PdfAnnotation;
  static constexpr std::string_view expecting = "struct PdfAnnotation";
  static constexpr auto fields = std::make_tuple(
      field("id", &T::id), field("pageIndex", &T::page_index), field("kind", &T::kind),
      field<vjs::FiniteF64<0>>("xNorm", &T::x_norm),
      field<vjs::FiniteF64<0>>("yNorm", &T::y_norm),
      field<vjs::FiniteF64<0>>("widthNorm", &T::width_norm),
      field<vjs::FiniteF64<0>>("heightNorm", &T::height_norm), field("color", &T::color),
      field("text", &T::text), field("imageDataUrl", &T::image_data_url),
      field("points", &T::points), field("author", &T::author),
      field("createdAt", &T::created_at));
};

template <>
struct Codec<vp::PdfSealNote> : EnumCodec<vp::PdfSealNote> {
  static constexpr std::array<std::string_view, 2> names = {"coversEarlierRevision",
                                                            "certificateSignatureMissing"};
};

// Only signerTrusted has kDefault, so a signature record without that key can still be read and
// keeps the value the member already had.
template <>
struct Codec<vp::PdfSignatureInfo> : RecordCodec<vp::PdfSignatureInfo> {
  using T = vp::PdfSignatureInfo;
  static constexpr std::string_view expecting = "struct PdfSignatureInfo";
  static constexpr auto fields = std::make_tuple(
      field("id", &T::id), field("signerName", &T::signer_name), field("reason", &T::reason),
      field("location", &T::location), field("signedAt", &T::signed_at),
      field("sha256Hex", &T::sha256_hex), field("algorithm", &T::algorithm),
      field("verified", &T::verified), field("certificateSubject", &T::certificate_subject),
      field("pageIndex", &T::page_index), field("note", &T::note),
      field("signerTrusted", &T::signer_trusted, kDefault));
};

// The last four keys, for the image, the certificate label and the p12 file with its password, may
// be left out. The measures use the plain number codec here, unlike those of PdfAnnotation.
template <>
struct Codec<vp::PdfSignRequest> : RecordCodec<vp::PdfSignRequest> {
  using T = vp::PdfSignRequest;
  static constexpr std::string_view expecting = "struct PdfSignRequest";
  static constexpr auto fields = std::make_tuple(
      field("signerName", &T::signer_name), field("reason", &T::reason),
      field("location", &T::location), field("pageIndex", &T::page_index),
      field("xNorm", &T::x_norm), field("yNorm", &T::y_norm), field("widthNorm", &T::width_norm),
      field("heightNorm", &T::height_norm),
      field("signatureImageDataUrl", &T::signature_image_data_url, kDefault),
      field("certificateLabel", &T::certificate_label, kDefault),
      field("p12Path", &T::p12_path, kDefault), field("p12Password", &T::p12_password, kDefault));
};

// Only pdfBase64 and pageCount must be present; without the two lists the state keeps those it
// started with.
template <>
struct Codec<vp::PdfDocumentState> : RecordCodec<vp::PdfDocumentState> {
  using T = vp::PdfDocumentState;
  static constexpr std::string_view expecting = "struct PdfDocumentState";
  static constexpr auto fields = std::make_tuple(
      field("metadata", &T::metadata, kDefault), field("pdfBase64", &T::pdf_base64),
      field("pageCount", &T::page_count), field("annotations", &T::annotations, kDefault),
      field("signatures", &T::signatures, kDefault));
};

// Pairs the document text with the record of its signature; both keys are required.
template <>
struct Codec<vp::SignPdfOutput> : RecordCodec<vp::SignPdfOutput> {
  using T = vp::SignPdfOutput;
  static constexpr std::string_view expecting = "struct SignPdfOutput";
  static constexpr auto fields =
      std::make_tuple(field("pdfBase64", &T::pdf_base64), field("signature", &T::signature));
};

}  // namespace velmora_json
