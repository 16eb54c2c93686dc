#pragma once

#include <string>

#include "velmora/json/tree.h"

namespace velmora_core::suite_bridge {

// The text at /choices/0/message/content without white space at its ends; empty when
// the pointer finds nothing or no string.
std::string chat_answer_content(const velmora_json::Value& answer);

}  // namespace velmora_core::suite_bridge
