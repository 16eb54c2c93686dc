#include "velmora/bridge/suite_bridge.h"

#include "velmora/bridge/ai_gateway.h"

namespace velmora_core::suite_bridge {

namespace {

bool is_companion(std::string_view app) { return app == "Tabrix" || app == "Paglio" || app == "Pintrova"; }

}  // namespace

bool mac_app_exists(std::string_view name, const CompanionHost& host) {
  return find_desktop_entry(name, host.application_dirs).has_value();
}

bool mac_app_exists(std::string_view name) { return mac_app_exists(name, system_companion_host()); }

SuiteBridgeStatus probe_suite_bridges(std::string_view gateway_url, const CompanionHost& host) {
  OrnivelModels gateway = probe_ornivel_models(strip_trailing_slashes(gateway_url));
  SuiteBridgeStatus status;
  status.tabrix_available = mac_app_exists("Tabrix", host);
  status.paglio_available = mac_app_exists("Paglio", host);
  status.pintrova_available = mac_app_exists("Pintrova", host);
  status.ornivel_reachable = gateway.reachable;
  status.ornivel_models = std::move(gateway.models);
  status.platform = std::string(kBridgePlatform);
  return status;
}

SuiteBridgeStatus probe_suite_bridges(std::string_view gateway_url) {
  return probe_suite_bridges(gateway_url, system_companion_host());
}

CoreResult<Done> open_in_companion_app(std::string_view app, const std::optional<std::string>& file_path,
                                       const CompanionHost& host) {
  if (!is_companion(app)) return CoreError::suite_bridge("Bilinmeyen yardımcı uygulama: " + std::string(app));
  std::optional<std::filesystem::path> entry = find_desktop_entry(app, host.application_dirs);
  if (!entry) return CoreError::suite_bridge(std::string(app) + " ~/.local/share/applications altında bulunamadı.");
  return host.launch(companion_launch_command(app, *entry, file_path));
}

CoreResult<Done> open_in_companion_app(std::string_view app, const std::optional<std::string>& file_path) {
  return open_in_companion_app(app, file_path, system_companion_host());
}

}  // namespace velmora_core::suite_bridge
