// One HTTP exchange with a fresh client: one total time-out covering connecting, sending
// and reading the whole answer; no proxy (the environment's proxy settings are ignored),
// no redirects followed, http and https only.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "velmora/json/result.h"

namespace velmora_core::suite_bridge {

struct HttpAnswer {
  long status = 0;
  std::string body;
};

// GET url. Fails with a description when there is no connection, the time-out passes or
// the answer's status is from 400 to 599; any other status is an answer.
velmora_json::Result<HttpAnswer> http_get(std::string_view url, std::chrono::milliseconds timeout);

// POST url with the body and the given Content-Type; fails like http_get.
velmora_json::Result<HttpAnswer> http_post(std::string_view url, std::string_view content_type,
                                           std::string_view body, std::chrono::milliseconds timeout);

}  // namespace velmora_core::suite_bridge
