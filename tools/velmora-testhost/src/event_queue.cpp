#include "event_queue.h"

#include "velmora/shell/text_codec.h"

namespace velmora_testhost {

std::uint64_t EventQueue::push(std::string event, std::string payload_json) {
  std::uint64_t seq = 0;
  {
    std::lock_guard lock(mutex_);
    seq = next_++;
    entries_.push_back({seq, std::move(event), std::move(payload_json)});
  }
  changed_.notify_all();
  return seq;
}

std::uint64_t EventQueue::last_seq() {
  std::lock_guard lock(mutex_);
  return next_ - 1;
}

void EventQueue::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  changed_.notify_all();
}

std::string EventQueue::wait_after(std::uint64_t after, std::chrono::milliseconds wait, std::uint64_t* last) {
  std::unique_lock lock(mutex_);
  if (last != nullptr) *last = after;
  changed_.wait_for(lock, wait, [&] { return closed_ || next_ - 1 > after; });
  std::string out = "[";
  for (const auto& e : entries_) {
    if (e.seq <= after) continue;
    if (last != nullptr) *last = e.seq;
    if (out.size() > 1) out += ",";
    out += "{\"seq\":" + std::to_string(e.seq) + ",\"event\":" + velmora_lib::json_quote(e.event) +
           ",\"payload\":" + velmora_lib::json_quote(e.payload) + "}";
  }
  return out + "]";
}

}  // namespace velmora_testhost
