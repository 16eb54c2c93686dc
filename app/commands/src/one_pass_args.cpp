#include "one_pass_args.h"

#include <cstdint>

namespace velmora_lib::commands {

bool read_members_once(std::string_view args, std::span<const std::string_view> keys,
                       const std::function<bool(std::size_t, velmora_json::Reader&)>& read,
                       velmora_json::Reader::ProgressWatcher* watcher) {
  velmora_json::Reader r(args);
  r.set_progress_watcher(watcher);
  const velmora_json::Reader::ExactSkips exact(r);
  if (r.peek_ws() != '{' || !r.enter().ok()) return false;
  r.eat();
  std::uint64_t seen = 0;
  bool first = true;
  for (;;) {
    std::string_view key;
    auto more = r.next_key(key, first);
    if (!more.ok()) return false;
    if (!more.value()) break;
    std::size_t index = 0;
    while (index < keys.size() && keys[index] != key) ++index;
    if (!r.colon().ok()) return false;
    if (index == keys.size()) {
      if (!r.skip_value().ok()) return false;
      continue;
    }
    const std::uint64_t bit = std::uint64_t{1} << index;
    if ((seen & bit) != 0 || !read(index, r)) return false;
    seen |= bit;
  }
  r.leave();
  return r.end_object().ok() && r.finish().ok();
}

}  // namespace velmora_lib::commands
