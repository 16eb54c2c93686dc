#pragma once

namespace velmora_lib {

// The set-up step's one log line ("Velmora desktop shell started", INFO, module "app") in the
// log folder of the application-data folder. Best effort: failures are not noticed.
void log_shell_started();

}  // namespace velmora_lib
