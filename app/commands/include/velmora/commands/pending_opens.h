// The list of file paths waiting for the front end to open them: filled from the command
// line and the open-documents event, emptied by the command take_pending_opens.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace velmora_lib {

class PendingOpens {
 public:
  // Appends in order; duplicates and paths of missing files are kept.
  void append(const std::vector<std::string>& paths);
  // Moves the whole list out and leaves it empty.
  std::vector<std::string> take();

 private:
  std::mutex mutex_;
  std::vector<std::string> paths_;
};

// The one instance of the process, shared by the shell and the command layer.
PendingOpens& pending_opens();

}  // namespace velmora_lib
