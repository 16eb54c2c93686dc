#include "velmora/core/log_mask.h"

#include <gtest/gtest.h>

#include <thread>

namespace velmora_core::logger {
namespace {

struct MaskCase {
  const char* input;
  const char* expected;
};

TEST(MaskSecrets, Table) {
  const MaskCase cases[] = {
      {"Authorization: Bearer abcd1234", "Authorization: Bearer [REDACTED]"},
      {"Bearer abc1234", "Bearer abc1234"},  // 7 characters are too short
      {"BEARER abcd1234", "BEARER [REDACTED]"},
      {"bearer\t\tA.b_c-d+e/f=", "bearer\t\t[REDACTED]"},
      {"url?access_token=xyz123&x=1 next", "url?access_token=[REDACTED] next"},
      {"access_token=abc, more", "access_token=[REDACTED], more"},
      {"PASSWORD : hunter2; rest", "PASSWORD : [REDACTED]; rest"},
      {"api_key=abc secret:def", "api_key=[REDACTED] secret:[REDACTED]"},
      {"key sk-abcdefghijk end", "key sk-abcdefghijk end"},  // 11 after the prefix
      {"key sk-abcdefghijkl end", "key [REDACTED_KEY] end"},
      {"AIzaABCDEFGHIJKLMNOPQRST", "[REDACTED_KEY]"},
      {"AIzaABCDEFGHIJKLMNOPQRS", "AIzaABCDEFGHIJKLMNOPQRS"},
      {"xsk-abcdefghijklmnop", "xsk-abcdefghijklmnop"},  // no word boundary before the prefix
      {"SK-abcdefghijklmnop", "SK-abcdefghijklmnop"},    // the vendor rule keeps case
      {"Opened Rapor ğüş.docx (Docx)", "Opened Rapor ğüş.docx (Docx)"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(mask_secrets(c.input), c.expected) << c.input;
}

TEST(MaskSecrets, RulesApplyInOrder) {
  // The bearer rule runs first, so the token rule then sees "[REDACTED]" as the value.
  EXPECT_EQ(mask_secrets("token: Bearer abcdefgh12"), "token: [REDACTED] [REDACTED]");
}

TEST(MaskSecrets, FirstUseFromTwoThreads) {
  std::string a, b;
  std::thread ta([&] { a = mask_secrets("password=one"); });
  std::thread tb([&] { b = mask_secrets("password=two"); });
  ta.join();
  tb.join();
  EXPECT_EQ(a, "password=[REDACTED]");
  EXPECT_EQ(b, "password=[REDACTED]");
}

}  // namespace
}  // namespace velmora_core::logger
