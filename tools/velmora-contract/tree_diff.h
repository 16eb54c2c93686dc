#pragma once
// Structural comparison of two JSON trees as the two sides of the command boundary see them.

#include <string>
#include <vector>

#include "velmora/json/tree.h"

namespace velmora_contract {

// Appends one line per difference: a key only one side has, a value of another type, or
// unequal scalars. Numbers compare by value, so 5 and 5.0 agree; a key the front end
// leaves out agrees with a null the back end writes for it.
void diff_trees(const velmora_json::Value& front, const velmora_json::Value& back,
                const std::string& path, std::vector<std::string>& out);

}  // namespace velmora_contract
