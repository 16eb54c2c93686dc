// save_recovery_cmd, list_recovery_cmd, load_recovery_cmd and clear_recovery_cmd.
#include "command_table.h"
#include "record_replies.h"
#include "velmora/core/recovery.h"

namespace velmora_lib::commands {

namespace recovery = velmora_core::recovery;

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
  auto entry = recovery::save_recovery_snapshot(std::nullopt, id.value(), std::move(title).value(),
                                                std::move(original_path).value(), format.value(),
                                                document.value());
  if (!entry.ok()) return failure(entry.error().message());
  return success(recovery_entry_json(entry.value()));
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
