#pragma once

namespace velmora_lib {

// Starts the desktop application: launch arguments into the pending-open list, the
// application context, the single-instance application (a second launch hands its files to
// the running one and ends), the window "main" and the event loop. Returns the exit status.
int run(int argc, char** argv);

}  // namespace velmora_lib
