#include "velmora/bridge/gateway_address.h"

#include <memory>
#include <string>

#include "curl_library.h"

namespace velmora_core::suite_bridge {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool valid_port(std::string_view port) {
  if (port.empty() || port.size() > 5) return false;
  unsigned value = 0;
  for (char c : port) {
    if (!is_digit(c)) return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  return value >= 1 && value <= 65535;
}

struct UrlDeleter {
  const CurlLibrary* lib;
  void operator()(CURLU* url) const { lib->url_cleanup(url); }
};
struct CurlText {
  const CurlLibrary* lib;
  char* text = nullptr;
  ~CurlText() { lib->free(text); }
};

// What libcurl itself will connect to, so that no difference between our reading of the
// address and libcurl's can let a request out. Without libcurl nothing is connected to.
std::string curl_host(const std::string& url) {
  const CurlLibrary* lib = curl_library();
  if (lib == nullptr) return {};
  std::unique_ptr<CURLU, UrlDeleter> handle(lib->url(), UrlDeleter{lib});
  if (!handle || lib->url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return {};
  CurlText host{lib};
  if (lib->url_get(handle.get(), CURLUPART_HOST, &host.text, 0) != CURLUE_OK || host.text == nullptr)
    return {};
  CurlText user{lib};
  if (lib->url_get(handle.get(), CURLUPART_USER, &user.text, 0) == CURLUE_OK) return {};
  return host.text;
}

}  // namespace

bool is_loopback_gateway(std::string_view base) {
  for (char c : base) {
    auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7f) return false;
  }
  std::string_view rest;
  if (base.substr(0, 7) == "http://") {
    rest = base.substr(7);
  } else if (base.substr(0, 8) == "https://") {
    rest = base.substr(8);
  } else {
    return false;
  }
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  // Anything with user information ("localhost@example.org") or a stray backslash, which
  // some readers take as a path separator, is refused outright.
  if (authority.find_first_of("@\\") != std::string_view::npos) return false;

  std::string_view host;
  std::string_view after_host;
  if (!authority.empty() && authority.front() == '[') {
    std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return false;
    host = authority.substr(0, close + 1);
    after_host = authority.substr(close + 1);
  } else {
    std::size_t colon = authority.find(':');
    host = authority.substr(0, colon);
    after_host = colon == std::string_view::npos ? std::string_view() : authority.substr(colon);
  }
  if (host != "127.0.0.1" && host != "localhost" && host != "[::1]") return false;
  if (!after_host.empty() && (after_host.front() != ':' || !valid_port(after_host.substr(1)))) return false;

  std::string seen = curl_host(std::string(base));
  return seen == host;
}

}  // namespace velmora_core::suite_bridge
