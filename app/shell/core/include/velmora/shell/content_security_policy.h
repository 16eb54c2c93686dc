#pragma once
// The policy every page of the front end is served with, and the header text with the
// build-time script hashes added to script-src.
#include <span>
#include <string>
#include <string_view>

namespace velmora_lib {

inline constexpr std::string_view kContentSecurityPolicy =
    "default-src 'self'; script-src 'self' blob:; worker-src 'self' blob:; "
    "style-src 'self' 'unsafe-inline'; img-src 'self' data: blob: asset: http://asset.localhost; "
    "font-src 'self' data:; frame-src 'self' blob:; "
    "connect-src 'self' ipc: http://ipc.localhost http://127.0.0.1:11439";

// The policy with the script hashes appended to script-src after its own sources (the
// directive is created with 'self' when the policy has none). Directive order is kept.
std::string policy_with_script_hashes(std::string_view policy,
                                      std::span<const std::string_view> script_hashes);

}  // namespace velmora_lib
