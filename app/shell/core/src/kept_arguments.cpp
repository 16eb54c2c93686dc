#include "velmora/shell/kept_arguments.h"

#include <algorithm>

namespace velmora_lib {

std::shared_ptr<const InflatedText> KeptArguments::take(std::string_view sender, std::string_view body,
                                                        std::size_t threads) {
  std::shared_ptr<const InflatedText> last;
  if (!sender.empty()) {
    std::lock_guard lock(mutex_);
    for (const Held& h : held_) {
      if (h.sender == sender) last = h.text;
    }
  }
  // Inflated outside the lock: other senders' requests go on meanwhile, and `last` stays whole while
  // it is copied from even if a newer request of the same sender replaces it.
  auto text = std::make_shared<InflatedText>(inflate_indexed_streams(body, threads, last.get()));
  if (sender.empty() || !text->error.empty()) return text;
  std::lock_guard lock(mutex_);
  auto mine = std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.sender == sender; });
  if (mine == held_.end()) mine = held_.insert(held_.end(), Held{std::string(sender), nullptr, 0});
  mine->text = text;
  mine->used = ++clock_;
  std::size_t total = 0;
  for (const Held& h : held_) total += h.text->size;
  while (total > most_held_ && !held_.empty()) {
    auto oldest = std::min_element(held_.begin(), held_.end(),
                                   [](const Held& a, const Held& b) { return a.used < b.used; });
    total -= oldest->text->size;
    held_.erase(oldest);
  }
  return text;
}

void KeptArguments::forget(std::string_view sender) {
  std::lock_guard lock(mutex_);
  std::erase_if(held_, [&](const Held& h) { return h.sender == sender; });
}

std::size_t KeptArguments::held_bytes() const {
  std::lock_guard lock(mutex_);
  std::size_t total = 0;
  for (const Held& h : held_) total += h.text->size;
  return total;
}

}  // namespace velmora_lib
