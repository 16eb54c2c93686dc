// Where the exports report a system font they could not use (the export itself goes on with
// the standard fonts). Without a sink the message goes to standard error.
#pragma once

#include <functional>
#include <string_view>

namespace velmora_pdf::canvas {

// Replaces the sink for the whole process; an empty function restores standard error. The sink
// may be called from any thread that exports.
void set_font_warning_sink(std::function<void(std::string_view)> sink);

}  // namespace velmora_pdf::canvas
