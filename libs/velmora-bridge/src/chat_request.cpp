// The chat request's text: persona, user text, body; and the answer's content.
#include "velmora/bridge/ai_gateway.h"

#include "chat_answer.h"
#include "velmora/json/tree.h"
#include "velmora/json/whitespace.h"
#include "velmora/json/writer.h"

namespace velmora_core::suite_bridge {

std::string_view system_prompt_for_task(std::string_view task) {
  if (task == "slides")
    return "You are Diapreo Outline Assistant. Produce concise slide titles and 3-4 bullet points per "
           "slide separated by '---'.";
  if (task == "formula")
    return "You are Cifrano Formula Assistant. Return ONLY a single valid Excel formula starting with '=' "
           "matching the user's request, followed by a one-line explanation.";
  return "You are Verbrel Assistant inside Velmora. Respond clearly and concisely in the user's language.";
}

std::string user_text(const AiAssistRequest& request) {
  if (velmora_json::is_blank(request.context)) return request.prompt;
  return "Context:\n" + request.context + "\n\nRequest:\n" + request.prompt;
}

std::string chat_request_body(std::string_view system_prompt, std::string_view user_text,
                              std::string_view model) {
  std::string out;
  velmora_json::Writer w(out);
  auto message = [&](std::string_view content, std::string_view role) {
    w.begin_object();
    w.key("content");
    w.string(content);
    w.key("role");
    w.string(role);
    w.end_object();
  };
  w.begin_object();
  w.key("messages");
  w.begin_array();
  message(system_prompt, "system");
  message(user_text, "user");
  w.end_array();
  w.key("model");
  w.string(model);
  w.key("stream");
  w.boolean(false);
  w.key("temperature");
  w.f64(0.3);
  w.end_object();
  return out;
}

namespace {

// One step of a JSON pointer: a member of an object, or an element of an array by its
// decimal index without leading zeros.
const velmora_json::Value* pointer_step(const velmora_json::Value& value, std::string_view token) {
  if (value.is_object()) return value.find(token);
  if (!value.is_array() || token.empty() || token.size() > 18) return nullptr;
  if (token.size() > 1 && token.front() == '0') return nullptr;
  std::size_t index = 0;
  for (char c : token) {
    if (c < '0' || c > '9') return nullptr;
    index = index * 10 + static_cast<std::size_t>(c - '0');
  }
  const auto& items = value.as_array();
  return index < items.size() ? &items[index] : nullptr;
}

}  // namespace

std::string chat_answer_content(const velmora_json::Value& answer) {
  const velmora_json::Value* at = &answer;
  for (std::string_view token : {"choices", "0", "message", "content"}) {
    at = pointer_step(*at, token);
    if (at == nullptr) return {};
  }
  if (!at->is_string()) return {};
  return std::string(velmora_json::trim_unicode_whitespace(at->as_string()));
}

}  // namespace velmora_core::suite_bridge
