// The record inside a seal line: the facts of one seal under snake-case keys, with the number of
// bytes it covers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "velmora/json/json.h"
#include "velmora/model/pdf/pdf_document_state.h"

namespace velmora_pdf::sign::detail {

struct EmbeddedSealRecord {
  std::string id;
  std::string signer_name;
  std::string reason;
  std::string location;
  std::string signed_at;
  std::uint64_t signed_byte_len = 0;
  std::string sha256_hex;
  std::string algorithm;
  std::optional<std::string> certificate_subject;
  std::uint32_t page_index = 0;
};

// The reported record, with `verified` as given.
velmora_model::pdf::PdfSignatureInfo to_signature_info(EmbeddedSealRecord record, bool verified);

}  // namespace velmora_pdf::sign::detail

template <>
struct velmora_json::Codec<velmora_pdf::sign::detail::EmbeddedSealRecord>
    : velmora_json::RecordCodec<velmora_pdf::sign::detail::EmbeddedSealRecord> {
  using T = velmora_pdf::sign::detail::EmbeddedSealRecord;
  static constexpr std::string_view expecting = "struct EmbeddedSealRecord";
  static constexpr auto fields = std::make_tuple(
      field("id", &T::id), field("signer_name", &T::signer_name), field("reason", &T::reason),
      field("location", &T::location), field("signed_at", &T::signed_at),
      field("signed_byte_len", &T::signed_byte_len), field("sha256_hex", &T::sha256_hex),
      field("algorithm", &T::algorithm), field("certificate_subject", &T::certificate_subject),
      field("page_index", &T::page_index));
};
