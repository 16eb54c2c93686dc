#pragma once
// Events for the page, numbered in order; the page long-polls for those after the last it saw.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace velmora_testhost {

class EventQueue {
 public:
  // Gives the new event's number.
  std::uint64_t push(std::string event, std::string payload_json);
  // JSON array of {seq, event, payload} with seq > after; waits up to `wait` for one to come.
  // `last` becomes the number of the newest event in the answer (`after` when there is none).
  std::string wait_after(std::uint64_t after, std::chrono::milliseconds wait, std::uint64_t* last = nullptr);
  // The number of the newest event (0 before the first).
  std::uint64_t last_seq();
  // Wakes every waiter; later waits return at once.
  void close();

 private:
  struct Entry {
    std::uint64_t seq;
    std::string event;
    std::string payload;
  };
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Entry> entries_;
  std::uint64_t next_ = 1;
  bool closed_ = false;
};

}  // namespace velmora_testhost
