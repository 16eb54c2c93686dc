// SHA-256 through libcrypto's EVP interface, written as 64 lower-case hexadecimal digits.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora_pdf::sign::detail {

std::string sha256_hex(std::string_view bytes);

// The digests of several prefixes of `bytes` in one pass: for each length in `lengths` (any
// order, each at most bytes.size()), the digest of bytes[0, length), in the order given.
std::vector<std::string> sha256_prefixes_hex(std::string_view bytes,
                                             const std::vector<std::uint64_t>& lengths);

}  // namespace velmora_pdf::sign::detail
