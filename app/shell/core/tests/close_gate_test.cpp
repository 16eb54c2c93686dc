#include "velmora/shell/close_gate.h"

#include <gtest/gtest.h>

namespace velmora_lib {
namespace {

using Action = CloseGate::Action;

TEST(CloseGate, AVetoIsRespectedAndAHungPageClosesOnTheNextRequestAfterTheWait) {
  CloseGate gate(3'000'000);
  EXPECT_EQ(gate.request(10), Action::AskPage);
  gate.answered();  // vetoed
  EXPECT_EQ(gate.request(20), Action::AskPage);
  gate.answered();

  EXPECT_EQ(gate.request(1'000'000), Action::AskPage);  // no answer comes
  EXPECT_EQ(gate.request(2'000'000), Action::Wait);
  EXPECT_EQ(gate.request(3'999'999), Action::Wait);
  EXPECT_EQ(gate.request(4'000'000), Action::Close);
}

}  // namespace
}  // namespace velmora_lib
