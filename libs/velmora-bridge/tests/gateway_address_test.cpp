#include "velmora/bridge/gateway_address.h"

#include <gtest/gtest.h>

namespace velmora_core::suite_bridge {
namespace {

TEST(GatewayAddress, AcceptsOnlyLoopbackHostsOverHttp) {
  struct Case {
    const char* base;
    bool accepted;
  } cases[] = {
      {"http://127.0.0.1", true},
      {"http://127.0.0.1:11439", true},
      {"http://127.0.0.1:11439/gateway", true},
      {"http://localhost", true},
      {"http://localhost:8080", true},
      {"https://127.0.0.1:443", true},
      {"https://localhost:11439", true},
      {"http://[::1]:11439", true},
      {"http://127.0.0.1?x=1", true},
      {"", false},
      {"http://", false},
      {"http://127.0.0.1.evil.example", false},
      {"http://127.0.0.1.evil.example:11439", false},
      {"http://localhost@example.org", false},
      {"http://127.0.0.1:11439@example.org", false},
      {"http://user@127.0.0.1:11439", false},
      {"http://localhost.example.org", false},
      {"http://127.0.0.2:11439", false},
      {"http://example.org/http://127.0.0.1", false},
      {"HTTP://127.0.0.1", false},
      {"Http://localhost", false},
      {"http://LOCALHOST", false},
      {"ftp://127.0.0.1", false},
      {"file:///etc/passwd", false},
      {" http://127.0.0.1", false},
      {"http://127.0.0.1 ", false},
      {"http://127.0.0.1\t", false},
      {"http://127.0.0.1\\@example.org", false},
      {"http://127.0.0.1:", false},
      {"http://127.0.0.1:0", false},
      {"http://127.0.0.1:65536", false},
      {"http://127.0.0.1:80x", false},
      {"http://[::1", false},
      {"http://[::2]:11439", false},
      {"http://[::1]evil", false},
      {"http://0x7f.0.0.1", false},
      {"http://2130706433", false},
      {"//127.0.0.1", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_loopback_gateway(c.base), c.accepted) << '"' << c.base << '"';
}

}  // namespace
}  // namespace velmora_core::suite_bridge
