#pragma once
// Whether the web view's frames can only be drawn in software on this machine.
#include <string>

namespace velmora_lib {

// True when no GPU can draw the window's frames: the folder of DRM devices (`dri_dir`, normally
// /dev/dri) holds no render node this process may open, or Mesa is told to render in software
// (`libgl_always_software`, the LIBGL_ALWAYS_SOFTWARE variable; null when unset). A missing
// folder counts as no render node.
bool renders_in_software(const std::string& dri_dir, const char* libgl_always_software);

}  // namespace velmora_lib
