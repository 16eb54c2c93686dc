// The body of a recovery file, StoredRecovery {entry, document}, and its JSON form.
#include "velmora/core/recovery.h"

#include "velmora/model/common/app_records_json.h"
#include "velmora/model/common/document_json.h"

template <>
struct velmora_json::Codec<velmora_core::recovery::StoredRecovery>
    : velmora_json::RecordCodec<velmora_core::recovery::StoredRecovery> {
  using T = velmora_core::recovery::StoredRecovery;
  static constexpr std::string_view expecting = "struct StoredRecovery";
  static constexpr auto fields =
      std::make_tuple(velmora_json::field("entry", &T::entry), velmora_json::field("document", &T::document));
};

namespace velmora_core::recovery {

std::string stored_recovery_head(const RecoveryEntry& entry) {
  std::string out = "{\"entry\":";
  velmora_json::Writer w(out);
  velmora_json::write_json(w, entry);
  out += ",\"document\":";
  return out;
}

std::string write_stored_recovery(const StoredRecovery& stored) {
  std::string out = stored_recovery_head(stored.entry);
  velmora_model::common::write_document_json(stored.document, out);
  out += kStoredRecoveryTail;
  return out;
}

velmora_json::Result<DocumentText> read_document_text(velmora_json::Reader& r) {
  r.peek_ws();
  const std::size_t start = r.offset();
  velmora_json::CheckOnlyScope check_only;
  auto document = velmora_model::common::read_document_json(r);
  if (!document.ok()) return std::move(document).error();
  return DocumentText{document.value().kind(), r.text().substr(start, r.offset() - start)};
}

velmora_json::Result<StoredRecovery> read_stored_recovery(std::string_view text) {
  return velmora_json::parse_json<StoredRecovery>(text);
}

}  // namespace velmora_core::recovery
