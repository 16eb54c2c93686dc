// Commands whose services are not part of this build yet. They read every argument with
// the real readers, in order (so argument failures are already the final ones), and then
// fail with a message that names the missing service.
#include "command_table.h"
#include "record_replies.h"
#include "velmora/model/pdf/pdf_json.h"
#include "velmora/model/slides/presentation_json.h"

namespace velmora_lib::commands {

namespace {

CommandReply unavailable(const CommandArgs& args, std::string_view service) {
  std::string message(args.command());
  message.append(": ").append(service).append(" is not available in this build");
  return failure(std::move(message));
}

Result<velmora_model::ipc::AiAssistRequest> read_ai_request(const Value& v) {
  velmora_model::ipc::AiAssistRequest request{};
  auto read = velmora_json::from_value(v, request);
  if (!read.ok()) return std::move(read).error();
  return request;
}

}  // namespace

#define VELMORA_READ_OR_FAIL(expr) \
  if (auto read_ = (expr); !read_.ok()) return failure(read_.error())

CommandReply export_slides_handout_pdf_cmd(const CommandArgs& args) {
  VELMORA_READ_OR_FAIL(args.record<velmora_model::slides::Presentation>(
      "presentation", velmora_model::slides::read_presentation_value));
  return unavailable(args, "the PDF exporter");
}

CommandReply sign_pdf_cmd(const CommandArgs& args) {
  VELMORA_READ_OR_FAIL(args.text("pdfBase64"));
  VELMORA_READ_OR_FAIL(args.record<velmora_model::pdf::PdfSignRequest>("request", velmora_model::pdf::read_pdf_sign_request_value));
  return unavailable(args, "PDF sealing");
}

CommandReply verify_pdf_cmd(const CommandArgs& args) {
  VELMORA_READ_OR_FAIL(args.text("pdfBase64"));
  return unavailable(args, "PDF sealing");
}

CommandReply probe_suite_bridges_cmd(const CommandArgs& args) {
  VELMORA_READ_OR_FAIL(args.text("ornivelUrl"));
  return unavailable(args, "the companion bridge");
}

CommandReply open_companion_app_cmd(const CommandArgs& args) {
  VELMORA_READ_OR_FAIL(args.text("app"));
  VELMORA_READ_OR_FAIL(args.optional_text("filePath"));
  return unavailable(args, "the companion bridge");
}

CommandReply ai_assist_cmd(const CommandArgs& args) {
  VELMORA_READ_OR_FAIL(args.record<velmora_model::ipc::AiAssistRequest>("request", read_ai_request));
  return unavailable(args, "the AI gateway client");
}

#undef VELMORA_READ_OR_FAIL

}  // namespace velmora_lib::commands
