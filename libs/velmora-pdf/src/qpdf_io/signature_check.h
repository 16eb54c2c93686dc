// Finding the signature field a certificate seal wrote, by its name.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <qpdf/QPDF.hh>

namespace velmora_pdf::update {

// The /ByteRange of the signature in the field named "Signature " and `seal_id`, when the
// file's form has such a field with four integers there. Never throws.
std::optional<std::vector<std::uint64_t>> signature_byte_range(QPDF& pdf, std::string_view seal_id);

}  // namespace velmora_pdf::update
