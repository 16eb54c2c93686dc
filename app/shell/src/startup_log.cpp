#include "startup_log.h"

#if VELMORA_HAVE_CORE_LOGGER
#include "velmora/core/logger.h"
#endif

namespace velmora_lib {

void log_shell_started() {
#if VELMORA_HAVE_CORE_LOGGER
  namespace logger = velmora_core::logger;
  logger::append_log(logger::default_logs_dir(), "INFO", "app", "Velmora desktop shell started");
#endif
}

}  // namespace velmora_lib
