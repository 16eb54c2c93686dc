#pragma once

#include <optional>
#include <string>

namespace velmora_model::common {

// The descriptive fields every payload starts with. The default value (all
// texts empty, optional stamps absent) is what a payload holds when its JSON
// carries no "metadata".
struct DocumentMetadata {
  std::string title;
  std::string author;
  std::string subject;
  std::string keywords;
  std::optional<std::string> created_at;
  std::optional<std::string> modified_at;
  std::optional<std::string> language;

  bool operator==(const DocumentMetadata&) const = default;
};

}  // namespace velmora_model::common
