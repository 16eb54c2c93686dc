// The companion applications Tabrix, Paglio and Pintrova and the gateway status shown
// beside them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "velmora/bridge/companion_host.h"
#include "velmora/core/core_result.h"
#include "velmora/model/common/app_records.h"

namespace velmora_core::suite_bridge {

using velmora_model::ipc::SuiteBridgeStatus;

// The platform named in the status record.
#if defined(__APPLE__)
inline constexpr std::string_view kBridgePlatform = "macos";
#else
inline constexpr std::string_view kBridgePlatform = "linux";
#endif

// Whether the application `name` is installed (on Linux: has a desktop entry).
bool mac_app_exists(std::string_view name, const CompanionHost& host);
bool mac_app_exists(std::string_view name);

// Asks the gateway at `gateway_url` (trailing '/' removed, any address) for its models and
// looks for the three companions. Never fails.
SuiteBridgeStatus probe_suite_bridges(std::string_view gateway_url, const CompanionHost& host);
SuiteBridgeStatus probe_suite_bridges(std::string_view gateway_url);

// Starts the companion `app` ("Tabrix", "Paglio" or "Pintrova", exact case), handing over
// the file where the application takes one. CoreError::SuiteBridge for an unknown name or
// a companion that is not installed (nothing is started), CoreError::Io when the launcher
// cannot be started. Success says only that it was started.
CoreResult<Done> open_in_companion_app(std::string_view app, const std::optional<std::string>& file_path,
                                       const CompanionHost& host);
CoreResult<Done> open_in_companion_app(std::string_view app, const std::optional<std::string>& file_path);

}  // namespace velmora_core::suite_bridge
