// Reading one command's arguments by key, with the shell's argument messages.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "velmora/json/result.h"
#include "velmora/json/tree.h"

namespace velmora_lib::commands {

using velmora_json::Result;
using velmora_json::Value;

// The arguments of one call. Every accessor fails with the complete message
// "invalid args `{key}` for command `{command}`: {inner}", ready to be the reply.
class CommandArgs {
 public:
  // `args` is null for a raw bytes payload.
  CommandArgs(std::string_view command, const Value* args) : command_(command), args_(args) {}

  std::string_view command() const { return command_; }

  // The value under `key`; absent key (or arguments that are not an object) fails.
  Result<const Value*> required(std::string_view key) const;
  // The value under `key`, or nullptr when the key is absent or null.
  Result<const Value*> optional(std::string_view key) const;

  Result<std::string> text(std::string_view key) const;
  Result<std::optional<std::string>> optional_text(std::string_view key) const;
  Result<std::optional<std::uint64_t>> optional_unsigned(std::string_view key) const;

  // A record read from the value under `key` by `reader` (Value -> Result<T>); the reader's
  // message becomes the inner text.
  template <class T, class Reader>
  Result<T> record(std::string_view key, Reader&& reader) const {
    auto value = required(key);
    if (!value.ok()) return std::move(value).error();
    Result<T> read = reader(*value.value());
    if (!read.ok()) return failure(key, read.error().message());
    return read;
  }

  // The complete argument message for `key`.
  velmora_json::Error failure(std::string_view key, std::string_view inner) const;

 private:
  std::string_view command_;
  const Value* args_;
};

}  // namespace velmora_lib::commands
