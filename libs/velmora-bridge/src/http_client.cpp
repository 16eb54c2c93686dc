#include "velmora/bridge/http_client.h"

#include <curl/curl.h>
#include <openssl/crypto.h>

#include <algorithm>
#include <memory>
#include <string>

namespace velmora_core::suite_bridge {

namespace {

void init_curl_once() {
  // curl_easy_init would do this lazily, but not safely from two threads at once.
  static const bool initialised = [] {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    return true;
  }();
  (void)initialised;
}

struct EasyDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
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
  init_curl_once();
  ThreadTlsRelease release_after_request;
  std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
  if (!curl) return velmora_json::Error("could not create an HTTP client");
  CURL* handle = curl.get();
  std::string url_text(url);
  HttpAnswer answer;
  char error_buffer[CURL_ERROR_SIZE] = {};

  curl_easy_setopt(handle, CURLOPT_URL, url_text.c_str());
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error_buffer);
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  // Zero would mean no time-out at all.
  curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, std::max<long>(1, static_cast<long>(timeout.count())));
  // An empty proxy and a "*" no-proxy list keep http_proxy and friends out of the picture.
  curl_easy_setopt(handle, CURLOPT_PROXY, "");
  curl_easy_setopt(handle, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_FORBID_REUSE, 1L);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, append_body);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &answer.body);

  std::unique_ptr<curl_slist, ListDeleter> headers;
  if (content_type != nullptr) {
    std::string header = "Content-Type: " + *content_type;
    headers.reset(curl_slist_append(nullptr, header.c_str()));
    // curl would otherwise send "Expect: 100-continue" for larger bodies and wait for it.
    headers.reset(curl_slist_append(headers.release(), "Expect:"));
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(handle, CURLOPT_POST, 1L);
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  }

  CURLcode code = curl_easy_perform(handle);
  if (code != CURLE_OK) {
    std::string description = error_buffer[0] != '\0' ? error_buffer : curl_easy_strerror(code);
    return velmora_json::Error(std::move(description));
  }
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &answer.status);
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
