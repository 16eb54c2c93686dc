// The link filter every PDF export applies: http, https and mailto only, no line breaks.
// (The namespace is `exports` because `export` is a C++ keyword.)
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora_pdf::exports {

// True when the text, trimmed of white space, is not empty, holds no CR or LF and begins
// (ASCII case ignored) with "https://", "http://" or "mailto:".
bool is_safe_link_url(std::string_view text);

// The first word of the text (split at white space, each trimmed of ( ) , . ; < > [ ]) that
// is a safe link; nothing when none is.
std::optional<std::string> find_first_safe_url(std::string_view text);

// The URI as a link keeps it: trimmed of white space at both ends, letters unchanged.
std::string_view trim_link(std::string_view text);

}  // namespace velmora_pdf::exports
