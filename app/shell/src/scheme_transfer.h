#pragma once

#include <gio/gio.h>

#include <string>
#include <string_view>

namespace velmora_lib {

// A memory stream for a page-scheme answer that WebKit reads in small blocks on the main loop:
// each block is handed over below the priority of drawing and input, so a long answer goes on
// between frames instead of holding the window still until it is read.
GInputStream* answer_stream_new(GBytes* bytes);

// `text` in the zlib format at its fastest level, for a worker that reads it through a
// DecompressionStream("deflate"): a large answer then crosses in far fewer of those blocks.
// Empty when the library fails (the caller sends the text as it is).
std::string deflated(std::string_view text);

}  // namespace velmora_lib
