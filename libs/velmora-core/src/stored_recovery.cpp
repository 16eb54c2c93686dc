// The body of a recovery file, StoredRecovery {entry, document}, and its JSON form.
#include "velmora/core/recovery.h"

#include "velmora/model/common/app_records_json.h"

template <>
struct velmora_json::Codec<velmora_core::recovery::StoredRecovery>
    : velmora_json::RecordCodec<velmora_core::recovery::StoredRecovery> {
  using T = velmora_core::recovery::StoredRecovery;
  static constexpr std::string_view expecting = "struct StoredRecovery";
  static constexpr auto fields =
      std::make_tuple(velmora_json::field("entry", &T::entry), velmora_json::field("document", &T::document));
};

namespace velmora_core::recovery {

std::string write_stored_recovery(const StoredRecovery& stored) { return velmora_json::to_json(stored); }

velmora_json::Result<StoredRecovery> read_stored_recovery(std::string_view text) {
  return velmora_json::parse_json<StoredRecovery>(text);
}

}  // namespace velmora_core::recovery
