#pragma once

#include <string>
#include <vector>

namespace velmora_model::common {

// A package entry that the format reader did not model, kept so that a
// package writer can put it back. Neither field is checked when read.
struct PassthroughPart {
  std::string path;
  std::string content_base64;

  bool operator==(const PassthroughPart&) const = default;
};

using PassthroughList = std::vector<PassthroughPart>;

}  // namespace velmora_model::common
