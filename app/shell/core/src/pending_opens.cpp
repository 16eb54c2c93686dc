#include "velmora/shell/pending_opens.h"

#include <algorithm>

namespace velmora_lib {

void PendingOpens::append(const std::vector<std::string>& paths) {
  std::lock_guard lock(mutex_);
  paths_.insert(paths_.end(), paths.begin(), paths.end());
}

std::vector<std::string> PendingOpens::take() {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  out.swap(paths_);
  return out;
}

void PendingOpens::remove(const std::vector<std::string>& paths) {
  std::lock_guard lock(mutex_);
  for (const auto& p : paths) {
    auto it = std::find(paths_.begin(), paths_.end(), p);
    if (it != paths_.end()) paths_.erase(it);
  }
}

}  // namespace velmora_lib
