#pragma once
// Decides what a request to close the window does. The page may veto a close request, but a
// page that never answers must not keep the window open: once a request has waited for its
// answer for the allowed time, the next request closes.
#include <cstdint>

namespace velmora_lib {

class CloseGate {
 public:
  enum class Action {
    AskPage,  // hand the request to the page
    Wait,     // the page is still deciding about the last request
    Close,    // the page did not answer in time: close without asking
  };

  explicit CloseGate(std::int64_t answer_micros) : answer_micros_(answer_micros) {}

  Action request(std::int64_t now_micros);
  // The page answered (vetoed); the next request asks it again.
  void answered() { asked_at_ = -1; }

 private:
  std::int64_t answer_micros_;
  std::int64_t asked_at_ = -1;
};

}  // namespace velmora_lib
