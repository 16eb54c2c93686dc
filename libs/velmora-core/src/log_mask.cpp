#include "velmora/core/log_mask.h"

#include <re2/re2.h>

#include <array>
#include <memory>

namespace velmora_core::logger {

namespace {

struct MaskRule {
  const char* pattern;
  const char* rewrite;
};

// Applied in order, each to the result of the one before. The vendor prefixes are the
// public shapes of two AI vendors' keys: "sk-" and "AIza".
constexpr std::array<MaskRule, 3> kRules{{
    {R"((?i)(Bearer\s+)[A-Za-z0-9._\-+/=]{8,})", R"(\1[REDACTED])"},
    {R"(\b(?:sk-[A-Za-z0-9_\-]{12,}|AIza[A-Za-z0-9_\-]{20,})\b)", "[REDACTED_KEY]"},
    {R"((?i)((?:api_key|token|secret|password)\s*[=:]\s*)([^\s,;]+))", R"(\1[REDACTED])"},
}};

using CompiledRules = std::array<std::unique_ptr<RE2>, kRules.size()>;

const CompiledRules& compiled_rules() {
  // A function-local static compiles exactly once, even when two threads race for it.
  static const CompiledRules rules = [] {
    CompiledRules out;
    RE2::Options options;
    options.set_log_errors(false);
    for (size_t i = 0; i < kRules.size(); ++i)
      out[i] = std::make_unique<RE2>(kRules[i].pattern, options);
    return out;
  }();
  return rules;
}

}  // namespace

std::string mask_secrets(std::string_view text) {
  std::string out(text);
  const auto& rules = compiled_rules();
  for (size_t i = 0; i < kRules.size(); ++i) {
    if (rules[i]->ok()) RE2::GlobalReplace(&out, *rules[i], kRules[i].rewrite);
  }
  return out;
}

}  // namespace velmora_core::logger
