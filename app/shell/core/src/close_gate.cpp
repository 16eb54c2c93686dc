#include "velmora/shell/close_gate.h"

namespace velmora_lib {

CloseGate::Action CloseGate::request(std::int64_t now_micros) {
  if (asked_at_ < 0) {
    asked_at_ = now_micros;
    return Action::AskPage;
  }
  return now_micros - asked_at_ >= answer_micros_ ? Action::Close : Action::Wait;
}

}  // namespace velmora_lib
