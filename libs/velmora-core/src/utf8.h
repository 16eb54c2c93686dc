// UTF-8 validity, shared by the services that must tell text from bytes.
#pragma once

#include <string_view>

#include "velmora/json/utf8.h"

namespace velmora_core::detail {

// True when `text` is well-formed UTF-8 (no overlongs, surrogates or values past U+10FFFF).
inline bool is_valid_utf8(std::string_view text) { return velmora_json::utf8::valid(text); }

}  // namespace velmora_core::detail
