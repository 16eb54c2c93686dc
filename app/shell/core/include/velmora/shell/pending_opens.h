#pragma once
// The files waiting for the front end: command-line paths and paths of open-documents requests,
// in order of arrival, duplicates kept, never checked against the file system.
#include <mutex>
#include <string>
#include <vector>

namespace velmora_lib {

class PendingOpens {
 public:
  explicit PendingOpens(std::vector<std::string> initial = {}) : paths_(std::move(initial)) {}

  void append(const std::vector<std::string>& paths);
  // Hands out the whole list and leaves it empty.
  std::vector<std::string> take();
  // Drops one entry of each path (those a listening page already received).
  void remove(const std::vector<std::string>& paths);

 private:
  std::mutex mutex_;
  std::vector<std::string> paths_;
};

}  // namespace velmora_lib
