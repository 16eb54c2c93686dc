#include "velmora/json/uuid.h"

#include <uuid/uuid.h>

namespace velmora_json {

std::string new_uuid_v4() {
  uuid_t id;
  uuid_generate_random(id);
  char text[37];
  uuid_unparse_lower(id, text);
  return std::string(text, 36);
}

}  // namespace velmora_json
