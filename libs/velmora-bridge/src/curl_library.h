#pragma once
// libcurl, loaded when a request or an address check first needs it instead of with the
// program: it brings two dozen libraries whose loading would slow every start of every
// process, most of which never make a request.
#include <curl/curl.h>

namespace velmora_core::suite_bridge {

struct CurlLibrary {
  decltype(&curl_easy_init) easy_init;
  decltype(&curl_easy_cleanup) easy_cleanup;
  decltype(&curl_easy_setopt) easy_setopt;
  decltype(&curl_easy_perform) easy_perform;
  decltype(&curl_easy_getinfo) easy_getinfo;
  decltype(&curl_easy_strerror) easy_strerror;
  decltype(&curl_slist_append) slist_append;
  decltype(&curl_slist_free_all) slist_free_all;
  decltype(&curl_url) url;
  decltype(&curl_url_cleanup) url_cleanup;
  decltype(&curl_url_set) url_set;
  decltype(&curl_url_get) url_get;
  decltype(&curl_free) free;
};

// The loaded and globally initialised library, or nullptr where it cannot be loaded.
const CurlLibrary* curl_library();

}  // namespace velmora_core::suite_bridge
