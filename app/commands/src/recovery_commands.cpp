// save_recovery_cmd, list_recovery_cmd, load_recovery_cmd and clear_recovery_cmd.
#include "command_table.h"
#include "one_pass_args.h"
#include "record_replies.h"
#include "velmora/core/recovery.h"
#include "velmora/model/common/document_json.h"

namespace velmora_lib::commands {

namespace recovery = velmora_core::recovery;

namespace {

CommandReply saved_reply(const velmora_core::CoreResult<recovery::RecoveryEntry>& entry) {
  if (!entry.ok()) return failure(entry.error().message());
  return success(recovery_entry_json(entry.value()));
}

}  // namespace

CommandReply save_recovery_cmd(const CommandArgs& args) {
  auto id = args.text("id");
  if (!id.ok()) return failure(id.error());
  auto title = args.text("title");
  if (!title.ok()) return failure(title.error());
  auto original_path = args.optional_text("originalPath");
  if (!original_path.ok()) return failure(original_path.error());
  auto format = args.record<recovery::FileFormat>("format", read_file_format_arg);
  if (!format.ok()) return failure(format.error());
  auto document = args.record<recovery::OfficeDocument>("document", read_document_arg);
  if (!document.ok()) return failure(document.error());
  return saved_reply(recovery::save_recovery_snapshot(std::nullopt, id.value(), std::move(title).value(),
                                                      std::move(original_path).value(), format.value(),
                                                      document.value()));
}

// The document is checked where it stands in the argument and stored as that text: a snapshot
// of a large workbook is neither built nor written again.
std::optional<CommandReply> save_recovery_one_pass(ArgText& args) {
  static constexpr std::array<std::string_view, 5> kKeys = {"id", "title", "originalPath", "format", "document"};
  std::optional<std::string> id;
  std::optional<std::string> title;
  std::optional<std::string> original_path;
  std::optional<recovery::FileFormat> format;
  std::optional<recovery::DocumentText> document;
  const bool whole = read_members_once(args.text(), kKeys, [&](std::size_t key, velmora_json::Reader& r) {
    switch (key) {
      case 0: return r.read_string(id.emplace()).ok();
      case 1: return r.read_string(title.emplace()).ok();
      case 2: {
        auto is_null = r.read_null_if_present();
        if (!is_null.ok()) return false;
        return is_null.value() || r.read_string(original_path.emplace()).ok();
      }
      case 3: {
        auto read = velmora_model::common::read_file_format_json(r);
        if (!read.ok()) return false;
        format = read.value();
        return true;
      }
      default: {
        auto read = recovery::read_document_text(r);
        if (!read.ok()) return false;
        document = read.value();
        return true;
      }
    }
  });
  if (!whole || !id || !title || !format || !document) return std::nullopt;
  return saved_reply(recovery::save_recovery_snapshot(std::nullopt, *id, std::move(*title), std::move(original_path),
                                                      *format, *document));
}

CommandReply list_recovery_cmd(const CommandArgs&) {
  std::string out = "[";
  bool first = true;
  for (const auto& entry : recovery::list_recovery_snapshots()) {
    if (!first) out.push_back(',');
    first = false;
    out += recovery_entry_json(entry);
  }
  out.push_back(']');
  return success(std::move(out));
}

CommandReply load_recovery_cmd(const CommandArgs& args) {
  auto id = args.text("id");
  if (!id.ok()) return failure(id.error());
  auto loaded = recovery::load_recovery_snapshot(std::nullopt, id.value());
  if (!loaded.ok()) return failure(loaded.error().message());
  if (!loaded.value()) return success("null");
  // LoadedRecovery has the same two fields, in the same order, as the stored file.
  return success(recovery::write_stored_recovery(*loaded.value()));
}

CommandReply clear_recovery_cmd(const CommandArgs& args) {
  auto id = args.text("id");
  if (!id.ok()) return failure(id.error());
  recovery::clear_recovery_snapshot(std::nullopt, id.value());
  return success("null");
}

}  // namespace velmora_lib::commands
