#include "command_args.h"

#include "velmora/json/messages.h"

namespace velmora_lib::commands {

velmora_json::Error CommandArgs::failure(std::string_view key, std::string_view inner) const {
  std::string message = "invalid args `";
  message.append(key).append("` for command `").append(command_).append("`: ").append(inner);
  return velmora_json::Error(std::move(message));
}

Result<const Value*> CommandArgs::optional(std::string_view key) const {
  if (args_ == nullptr) {
    std::string inner = "command ";
    inner.append(command_).append(" expected a value for key ").append(key).append(
        " but the IPC call used a bytes payload");
    return failure(key, inner);
  }
  const Value* value = args_->is_object() ? args_->find(key) : nullptr;
  if (value != nullptr && value->is_null()) value = nullptr;
  return value;
}

Result<const Value*> CommandArgs::required(std::string_view key) const {
  if (args_ == nullptr) return optional(key);
  const Value* value = args_->is_object() ? args_->find(key) : nullptr;
  if (value == nullptr) {
    std::string inner = "command ";
    inner.append(command_).append(" missing required key ").append(key);
    return failure(key, inner);
  }
  return value;
}

namespace {

Result<std::string> string_of(const Value& value) {
  if (!value.is_string())
    return velmora_json::Error(velmora_json::msg_invalid_type(value.unexpected(), "a string"));
  return value.as_string();
}

}  // namespace

Result<std::string> CommandArgs::text(std::string_view key) const {
  return record<std::string>(key, string_of);
}

Result<std::optional<std::string>> CommandArgs::optional_text(std::string_view key) const {
  auto value = optional(key);
  if (!value.ok()) return std::move(value).error();
  if (value.value() == nullptr) return std::optional<std::string>();
  auto read = string_of(*value.value());
  if (!read.ok()) return failure(key, read.error().message());
  return std::optional<std::string>(std::move(read).value());
}

Result<std::optional<std::uint64_t>> CommandArgs::optional_unsigned(std::string_view key) const {
  auto value = optional(key);
  if (!value.ok()) return std::move(value).error();
  const Value* v = value.value();
  if (v == nullptr) return std::optional<std::uint64_t>();
  switch (v->kind()) {
    case Value::Kind::U64:
      return std::optional<std::uint64_t>(v->as_u64());
    case Value::Kind::I64:
      return failure(key, velmora_json::msg_invalid_value(v->unexpected(), "u64"));
    default:
      return failure(key, velmora_json::msg_invalid_type(v->unexpected(), "u64"));
  }
}

}  // namespace velmora_lib::commands
