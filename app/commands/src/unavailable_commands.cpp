// Commands whose services are not part of this build yet. They read every argument with
// the real readers, in order (so argument failures are already the final ones), and then
// fail with a message that names the missing service.
#include "command_table.h"
#include "record_replies.h"
#include "velmora/model/pdf/pdf_json.h"

namespace velmora_lib::commands {

namespace {

CommandReply unavailable(const CommandArgs& args, std::string_view service) {
  std::string message(args.command());
  message.append(": ").append(service).append(" is not available in this build");
  return failure(std::move(message));
}

}  // namespace

#define VELMORA_READ_OR_FAIL(expr) \
  if (auto read_ = (expr); !read_.ok()) return failure(read_.error())

CommandReply sign_pdf_cmd(const CommandArgs& args) {
  VELMORA_READ_OR_FAIL(args.text("pdfBase64"));
  VELMORA_READ_OR_FAIL(args.record<velmora_model::pdf::PdfSignRequest>("request", velmora_model::pdf::read_pdf_sign_request_value));
  return unavailable(args, "PDF sealing");
}

CommandReply verify_pdf_cmd(const CommandArgs& args) {
  VELMORA_READ_OR_FAIL(args.text("pdfBase64"));
  return unavailable(args, "PDF sealing");
}

#undef VELMORA_READ_OR_FAIL

}  // namespace velmora_lib::commands
