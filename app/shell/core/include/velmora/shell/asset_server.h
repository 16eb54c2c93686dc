#pragma once
// Answers a request of the page from the embedded table: path resolution with the single-page
// fallbacks, Brotli decoding, content type and, for pages, the content-security policy header.
#include <optional>
#include <string>
#include <string_view>

#include "velmora/shell/embedded_frontend.h"

namespace velmora_lib {

// The shell's own URL scheme; the page's origin is "velmora://localhost".
inline constexpr std::string_view kShellScheme = "velmora";

struct AssetResponse {
  int status = 200;
  std::string content_type;
  std::string body;
  std::optional<std::string> content_security_policy;  // set for pages only
  std::string key;  // the table key that answered (empty on failure)
};

// The table path for a request address: cut at "?"/"#", keep what follows
// "velmora://localhost" (anything else gives the empty path), percent-decode, drop one trailing
// and one leading "/". An empty result means the page.
std::string asset_path_from_url(std::string_view url);

// Looks the path up with the fallbacks "{}.html", "{}/index.html" and "index.html".
// Never throws; a path that matches nothing (or a blob that does not decode) gives status 500
// with a plain-text body naming the path.
AssetResponse serve_asset_path(const AssetTable& table, std::string_view path);

// asset_path_from_url + serve_asset_path.
AssetResponse serve_asset_url(const AssetTable& table, std::string_view url);

// "text/html", "text/javascript", "text/css", … by the lower-cased extension after the last ".".
std::string_view content_type_for(std::string_view key);

}  // namespace velmora_lib
