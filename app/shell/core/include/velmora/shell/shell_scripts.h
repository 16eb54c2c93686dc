#pragma once
// The page-side scripts the hosts inject: the shell object and the desktop transport.
#include <string_view>

namespace velmora_lib {

std::string_view shell_object_script();
std::string_view desktop_transport_script();

}  // namespace velmora_lib
