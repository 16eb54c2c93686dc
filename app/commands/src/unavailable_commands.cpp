// Commands whose services are not part of this build yet. They read their arguments like
// the finished commands will (so argument errors are already the real ones) and then fail
// with a message that names the missing service.
#include "command_table.h"

namespace velmora_lib::commands {

namespace {

CommandReply unavailable(const CommandArgs& args, std::string_view service) {
  std::string message(args.command());
  message.append(": ").append(service).append(" is not available in this build");
  return failure(std::move(message));
}

// Reads the keys in order: text keys as text, the others for presence only.
CommandReply check_then_unavailable(const CommandArgs& args,
                                    std::initializer_list<std::pair<std::string_view, bool>> keys,
                                    std::string_view service) {
  for (const auto& [key, is_text] : keys) {
    if (is_text) {
      if (auto v = args.text(key); !v.ok()) return failure(v.error());
    } else {
      if (auto v = args.required(key); !v.ok()) return failure(v.error());
    }
  }
  return unavailable(args, service);
}

constexpr bool kText = true;
constexpr bool kRecord = false;

}  // namespace

CommandReply open_document_cmd(const CommandArgs& args) {
  return check_then_unavailable(args, {{"path", kText}}, "the document service");
}

CommandReply save_document_cmd(const CommandArgs& args) {
  return check_then_unavailable(args, {{"path", kText}, {"format", kRecord}, {"document", kRecord}},
                                "the document service");
}

CommandReply export_pdf_bytes_cmd(const CommandArgs& args) {
  return check_then_unavailable(args, {{"document", kRecord}}, "the PDF exporter");
}

CommandReply export_slides_handout_pdf_cmd(const CommandArgs& args) {
  return check_then_unavailable(args, {{"presentation", kRecord}}, "the PDF exporter");
}

CommandReply recalculate_workbook_cmd(const CommandArgs& args) {
  return check_then_unavailable(args, {{"workbook", kRecord}}, "the formula engine");
}

CommandReply sign_pdf_cmd(const CommandArgs& args) {
  return check_then_unavailable(args, {{"pdfBase64", kText}, {"request", kRecord}}, "PDF sealing");
}

CommandReply verify_pdf_cmd(const CommandArgs& args) {
  return check_then_unavailable(args, {{"pdfBase64", kText}}, "PDF sealing");
}

CommandReply probe_suite_bridges_cmd(const CommandArgs& args) {
  return check_then_unavailable(args, {{"ornivelUrl", kText}}, "the companion bridge");
}

CommandReply open_companion_app_cmd(const CommandArgs& args) {
  if (auto app = args.text("app"); !app.ok()) return failure(app.error());
  if (auto file = args.optional_text("filePath"); !file.ok()) return failure(file.error());
  return unavailable(args, "the companion bridge");
}

CommandReply ai_assist_cmd(const CommandArgs& args) {
  return check_then_unavailable(args, {{"request", kRecord}}, "the AI gateway client");
}

}  // namespace velmora_lib::commands
