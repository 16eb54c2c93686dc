// Arguments read straight from the text of a call, for commands whose ordinary reading would
// first build a tree of a large document (a third of an export or a save, most of a
// recalculation's reading). The ordinary way stays the reference: anything this reading does
// not take whole is left to it, so replies and messages never depend on which way ran.
#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "velmora/json/reader.h"

namespace velmora_lib::commands {

// Reads `args` as one object. At the value of a member named in `keys` it calls
// `read(index of the key, reader)`, which reads that value and says whether it took it whole;
// every other member is skipped. Skipped values are checked as the tree checks them (depth,
// strings, numbers), so a text taken here is one the ordinary way also reads. False for a
// repeated named key (the tree keeps the last), any fault, or anything after the object.
// `watcher` hears how far the reading has come.
bool read_members_once(std::string_view args, std::span<const std::string_view> keys,
                       const std::function<bool(std::size_t, velmora_json::Reader&)>& read,
                       velmora_json::Reader::ProgressWatcher* watcher = nullptr);

}  // namespace velmora_lib::commands
