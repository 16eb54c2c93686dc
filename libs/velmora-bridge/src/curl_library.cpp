#include "curl_library.h"

#include <dlfcn.h>

namespace velmora_core::suite_bridge {

namespace {

template <class Fn>
bool find(void* library, const char* name, Fn& out) {
  out = reinterpret_cast<Fn>(::dlsym(library, name));
  return out != nullptr;
}

const CurlLibrary* load() {
  // Never closed: libcurl and its TLS library keep state until exit.
  void* so = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  if (so == nullptr) return nullptr;
  static CurlLibrary lib;
  decltype(&curl_global_init) global_init = nullptr;
  const bool found = find(so, "curl_global_init", global_init) && find(so, "curl_easy_init", lib.easy_init) &&
                     find(so, "curl_easy_cleanup", lib.easy_cleanup) && find(so, "curl_easy_setopt", lib.easy_setopt) &&
                     find(so, "curl_easy_perform", lib.easy_perform) && find(so, "curl_easy_getinfo", lib.easy_getinfo) &&
                     find(so, "curl_easy_strerror", lib.easy_strerror) &&
                     find(so, "curl_slist_append", lib.slist_append) &&
                     find(so, "curl_slist_free_all", lib.slist_free_all) && find(so, "curl_url", lib.url) &&
                     find(so, "curl_url_cleanup", lib.url_cleanup) && find(so, "curl_url_set", lib.url_set) &&
                     find(so, "curl_url_get", lib.url_get) && find(so, "curl_free", lib.free);
  // curl_easy_init would initialise lazily, but not safely from two threads at once.
  if (!found || global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
  return &lib;
}

}  // namespace

const CurlLibrary* curl_library() {
  static const CurlLibrary* const lib = load();
  return lib;
}

}  // namespace velmora_core::suite_bridge
