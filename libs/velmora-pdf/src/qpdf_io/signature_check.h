// Finding the signature field a certificate seal wrote, by its name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <qpdf/QPDF.hh>

namespace velmora_pdf::update {

// The /ByteRange of the signature in the field named "Signature " and `seal_id`, when the
// file's form has such a field with four integers there. Never throws.
std::optional<std::vector<std::uint64_t>> signature_byte_range(QPDF& pdf, std::string_view seal_id);

// One signed signature field of the file's form, whoever signed it.
struct SignedField {
  std::string name;
  std::optional<std::vector<std::uint64_t>> byte_range;
  std::string sub_filter;  // without the slash
  std::string signed_at;   // the signature's /M as ISO 8601, or empty
  std::string signer_name; // the signature's /Name, or empty
  std::uint32_t page_index = 0;
};

// Every field of type /Sig whose value is a signature dictionary, in form order. Never throws.
std::vector<SignedField> signature_fields(QPDF& pdf);

}  // namespace velmora_pdf::update
