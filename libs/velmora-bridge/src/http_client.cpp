#include "velmora/bridge/http_client.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <memory>
#include <string>

#include "curl_library.h"

namespace velmora_core::suite_bridge {

namespace {

struct EasyDeleter {
  const CurlLibrary* lib;
  void operator()(CURL* curl) const { lib->easy_cleanup(curl); }
};
struct ListDeleter {
  const CurlLibrary* lib;
  void operator()(curl_slist* list) const { lib->slist_free_all(list); }
};

size_t append_body(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

// libcurl's TLS library keeps state per thread. Requests run on the command workers, which
// outlive the library's own clean-up at exit, so each request gives that state back itself.
struct ThreadTlsRelease {
  ~ThreadTlsRelease() { OPENSSL_thread_stop(); }
};

velmora_json::Result<HttpAnswer> perform(std::string_view url, const std::string* content_type,
                                         std::string_view body, std::chrono::milliseconds timeout) {
  const CurlLibrary* lib = curl_library();
  if (lib == nullptr) return velmora_json::Error("could not load the HTTP client library (libcurl)");
  ThreadTlsRelease release_after_request;
  std::unique_ptr<CURL, EasyDeleter> curl(lib->easy_init(), EasyDeleter{lib});
  if (!curl) return velmora_json::Error("could not create an HTTP client");
  CURL* handle = curl.get();
  std::string url_text(url);
  HttpAnswer answer;
  char error_buffer[CURL_ERROR_SIZE] = {};

  lib->easy_setopt(handle, CURLOPT_URL, url_text.c_str());
  lib->easy_setopt(handle, CURLOPT_ERRORBUFFER, error_buffer);
  lib->easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  // Zero would mean no time-out at all.
  lib->easy_setopt(handle, CURLOPT_TIMEOUT_MS, std::max<long>(1, static_cast<long>(timeout.count())));
  // An empty proxy and a "*" no-proxy list keep http_proxy and friends out of the picture.
  lib->easy_setopt(handle, CURLOPT_PROXY, "");
  lib->easy_setopt(handle, CURLOPT_NOPROXY, "*");
  lib->easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
  lib->easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  lib->easy_setopt(handle, CURLOPT_FORBID_REUSE, 1L);
  lib->easy_setopt(handle, CURLOPT_WRITEFUNCTION, append_body);
  lib->easy_setopt(handle, CURLOPT_WRITEDATA, &answer.body);

  std::unique_ptr<curl_slist, ListDeleter> headers(nullptr, ListDeleter{lib});
  if (content_type != nullptr) {
    std::string header = "Content-Type: " + *content_type;
    headers.reset(lib->slist_append(nullptr, header.c_str()));
    // curl would otherwise send "Expect: 100-continue" for larger bodies and wait for it.
    headers.reset(lib->slist_append(headers.release(), "Expect:"));
    lib->easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    lib->easy_setopt(handle, CURLOPT_POST, 1L);
    lib->easy_setopt(handle, CURLOPT_POSTFIELDS, body.data());
    lib->easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  }

  CURLcode code = lib->easy_perform(handle);
  if (code != CURLE_OK) {
    std::string description = error_buffer[0] != '\0' ? error_buffer : lib->easy_strerror(code);
    return velmora_json::Error(std::move(description));
  }
  lib->easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &answer.status);
  if (answer.status >= 400 && answer.status <= 599)
    return velmora_json::Error("HTTP status " + std::to_string(answer.status) + " from " + url_text);
  return answer;
}

}  // namespace

velmora_json::Result<HttpAnswer> http_get(std::string_view url, std::chrono::milliseconds timeout) {
  return perform(url, nullptr, {}, timeout);
}

velmora_json::Result<HttpAnswer> http_post(std::string_view url, std::string_view content_type,
                                           std::string_view body, std::chrono::milliseconds timeout) {
  std::string type(content_type);
  return perform(url, &type, body, timeout);
}

}  // namespace velmora_core::suite_bridge
