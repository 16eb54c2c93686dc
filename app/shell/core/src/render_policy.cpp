#include "velmora/shell/render_policy.h"

#include <dirent.h>
#include <strings.h>
#include <unistd.h>

#include <string_view>

namespace velmora_lib {
namespace {

// Mesa reads a boolean variable as true for these (any case).
bool mesa_true(const char* value) {
  if (value == nullptr) return false;
  for (const char* yes : {"1", "true", "yes", "y"}) {
    if (strcasecmp(value, yes) == 0) return true;
  }
  return false;
}

}  // namespace

bool renders_in_software(const std::string& dri_dir, const char* libgl_always_software) {
  if (mesa_true(libgl_always_software)) return true;
  DIR* dir = opendir(dri_dir.c_str());
  if (dir == nullptr) return true;
  bool node = false;
  while (dirent* entry = readdir(dir)) {
    std::string_view name(entry->d_name);
    if (name.rfind("renderD", 0) != 0) continue;
    // A node this process may not open (a container that lists but does not grant it) is no GPU.
    if (access((dri_dir + "/" + entry->d_name).c_str(), R_OK | W_OK) == 0) {
      node = true;
      break;
    }
  }
  closedir(dir);
  return !node;
}

}  // namespace velmora_lib
