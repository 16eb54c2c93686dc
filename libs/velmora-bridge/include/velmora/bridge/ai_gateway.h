// The client of the local AI gateway "Ornivel": its model list and one chat request.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/core/core_result.h"
#include "velmora/model/common/app_records.h"

namespace velmora_core::suite_bridge {

using velmora_model::ipc::AiAssistRequest;
using velmora_model::ipc::AiAssistResponse;

inline constexpr std::string_view kOrnivelProvider = "Ornivel Local Gateway";
inline constexpr std::string_view kFallbackModel = "llama3.2";
inline constexpr std::string_view kLoopbackOnlyText =
    "Güvenlik ilkesi gereği yerel AI ağ geçidi yalnızca localhost (127.0.0.1) adresine bağlanır.";
inline constexpr std::string_view kOrnivelNotRunningText =
    "Ornivel (127.0.0.1:11439) çalışmıyor. Yerel AI kullanmak için Ornivel uygulamasını başlatın ve "
    "Suite Ağ Geçidini açın.";

struct OrnivelModels {
  bool reachable = false;
  // In the gateway's order; empty when not reachable.
  std::vector<std::string> models;
};

struct GatewayTimeouts {
  std::chrono::milliseconds models{900};
  std::chrono::milliseconds chat{45000};
};

// GET "{base}/v1/models". Never fails: no connection, the time-out or a status from 400
// to 599 give not reachable; an answer that is not JSON or has no "data" array gives
// reachable with no models. `base` is used as given (callers strip trailing '/').
OrnivelModels probe_ornivel_models(std::string_view base, std::chrono::milliseconds timeout = GatewayTimeouts{}.models);

// One assistant question. The base URL is the request's endpointOverride when it is not
// blank, else `settings_url`, without trailing '/'; it must pass is_loopback_gateway
// (CoreError::Ai otherwise, nothing sent). CoreError::SuiteBridge when the gateway does not
// answer the model query, CoreError::Ai when the chat fails or its answer is not JSON.
CoreResult<AiAssistResponse> call_local_ai(const AiAssistRequest& request, std::string_view settings_url,
                                           std::string_view settings_model,
                                           const GatewayTimeouts& timeouts = {});

// The pieces of the chat request, exposed for the tests.
std::string_view system_prompt_for_task(std::string_view task);
std::string user_text(const AiAssistRequest& request);
std::string chat_request_body(std::string_view system_prompt, std::string_view user_text,
                              std::string_view model);
// The base without the '/' at its end.
std::string_view strip_trailing_slashes(std::string_view url);

}  // namespace velmora_core::suite_bridge
