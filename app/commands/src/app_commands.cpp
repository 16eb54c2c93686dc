// app_info, take_pending_opens and read_logs_cmd.
#include <unicode/utf8.h>

#include "command_table.h"
#include "velmora/core/logger.h"
#include "velmora/json/writer.h"
#include "velmora/model/common/app_records_json.h"

namespace velmora_lib::commands {

namespace {

constexpr std::string_view kAppName = "Velmora";
constexpr std::string_view kAppVersion = "1.1.48";
constexpr std::string_view kAppBuild = "153";
constexpr std::string_view kBundleId = "com.dranvik.velmora";
constexpr std::string_view kPlatform = "linux";
constexpr std::uint64_t kDefaultLogLimit = 200;

// Path bytes as text, every ill-formed UTF-8 sequence replaced by U+FFFD.
std::string lossy_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
  int32_t length = static_cast<int32_t>(bytes.size());
  int32_t i = 0;
  while (i < length) {
    int32_t start = i;
    UChar32 c;
    U8_NEXT(s, i, length, c);
    if (c < 0)
      out += "\xEF\xBF\xBD";
    else
      out.append(bytes.substr(static_cast<size_t>(start), static_cast<size_t>(i - start)));
  }
  return out;
}

}  // namespace

CommandReply app_info(const CommandArgs&) {
  velmora_model::ipc::AppInfo info{std::string(kAppName), std::string(kAppVersion), std::string(kAppBuild),
                                   std::string(kBundleId), std::string(kPlatform),
                                   lossy_utf8(velmora_core::logger::default_logs_dir().native())};
  return success(velmora_json::to_json(info));
}

CommandReply take_pending_opens(const CommandArgs&) {
  std::string out;
  velmora_json::Writer w(out);
  w.begin_array();
  for (const auto& path : take_pending_paths()) w.string(path);
  w.end_array();
  return success(std::move(out));
}

CommandReply read_logs_cmd(const CommandArgs& args) {
  auto limit = args.optional_unsigned("limit");
  if (!limit.ok()) return failure(limit.error());
  auto entries = velmora_core::logger::read_recent_logs(velmora_core::logger::default_logs_dir(),
                                                        limit.value().value_or(kDefaultLogLimit));
  std::string out = "[";
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) out.push_back(',');
    out += velmora_core::logger::log_line(entries[i]);
  }
  out.push_back(']');
  return success(std::move(out));
}

}  // namespace velmora_lib::commands
