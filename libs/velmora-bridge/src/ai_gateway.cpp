#include "velmora/bridge/ai_gateway.h"

#include <string>

#include "chat_answer.h"
#include "velmora/bridge/gateway_address.h"
#include "velmora/bridge/http_client.h"
#include "velmora/json/tree.h"
#include "velmora/json/whitespace.h"

namespace velmora_core::suite_bridge {

namespace {

constexpr std::string_view kChatContentType = "application/json; charset=utf-8";

bool names_a_model(const std::optional<std::string>& name) {
  return name.has_value() && !name->empty() && *name != "auto";
}

std::string choose_model(const AiAssistRequest& request, std::string_view settings_model,
                         const std::vector<std::string>& listed) {
  if (names_a_model(request.model_override)) return *request.model_override;
  if (!settings_model.empty() && settings_model != "auto") return std::string(settings_model);
  if (!listed.empty()) return listed.front();
  return std::string(kFallbackModel);
}

}  // namespace

std::string_view strip_trailing_slashes(std::string_view url) {
  while (!url.empty() && url.back() == '/') url.remove_suffix(1);
  return url;
}

OrnivelModels probe_ornivel_models(std::string_view base, std::chrono::milliseconds timeout) {
  auto answer = http_get(std::string(base) + "/v1/models", timeout);
  if (!answer.ok()) return {};
  OrnivelModels result;
  result.reachable = true;
  auto value = velmora_json::parse_value(answer->body);
  if (!value.ok()) return result;
  const velmora_json::Value* data = value->is_object() ? value->find("data") : nullptr;
  if (data == nullptr || !data->is_array()) return result;
  for (const auto& item : data->as_array()) {
    if (!item.is_object()) continue;
    const velmora_json::Value* id = item.find("id");
    if (id != nullptr && id->is_string()) result.models.push_back(id->as_string());
  }
  return result;
}

CoreResult<AiAssistResponse> call_local_ai(const AiAssistRequest& request, std::string_view settings_url,
                                           std::string_view settings_model, const GatewayTimeouts& timeouts) {
  const auto start = std::chrono::steady_clock::now();

  std::string_view chosen = settings_url;
  if (request.endpoint_override && !velmora_json::is_blank(*request.endpoint_override))
    chosen = *request.endpoint_override;
  const std::string base(strip_trailing_slashes(chosen));
  if (!is_loopback_gateway(base)) return CoreError::ai(std::string(kLoopbackOnlyText));

  OrnivelModels listing = probe_ornivel_models(base, timeouts.models);
  if (!listing.reachable) return CoreError::suite_bridge(std::string(kOrnivelNotRunningText));

  std::string model = choose_model(request, settings_model, listing.models);
  std::string body = chat_request_body(system_prompt_for_task(request.task), user_text(request), model);
  auto answer = http_post(base + "/v1/chat/completions", kChatContentType, body, timeouts.chat);
  if (!answer.ok()) return CoreError::ai("Ornivel isteği başarısız: " + answer.error().message());

  auto value = velmora_json::parse_value(answer->body);
  if (!value.ok()) return CoreError::ai("Geçersiz AI yanıtı: " + value.error().message());

  AiAssistResponse response;
  response.content = chat_answer_content(*value);
  response.model = std::move(model);
  response.provider = std::string(kOrnivelProvider);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  response.elapsed_ms =
      static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
  return response;
}

}  // namespace velmora_core::suite_bridge
