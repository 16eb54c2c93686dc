// The twenty commands, in the order the front end's command client declares them.
#pragma once

#include <array>
#include <string_view>

namespace velmora_lib::commands {

enum class Runs { Immediate, Task };

struct CommandSpec {
  std::string_view name;
  Runs runs;
};

inline constexpr std::array<CommandSpec, 20> kCommandTable{{
    {"app_info", Runs::Immediate},
    {"take_pending_opens", Runs::Immediate},
    {"open_document_cmd", Runs::Task},
    {"save_document_cmd", Runs::Task},
    {"export_pdf_bytes_cmd", Runs::Task},
    {"export_slides_handout_pdf_cmd", Runs::Task},
    {"recalculate_workbook_cmd", Runs::Task},
    {"localize_formula_cmd", Runs::Immediate},
    {"sign_pdf_cmd", Runs::Task},
    {"verify_pdf_cmd", Runs::Task},
    {"load_settings_cmd", Runs::Immediate},
    {"save_settings_cmd", Runs::Immediate},
    {"save_recovery_cmd", Runs::Task},
    {"list_recovery_cmd", Runs::Immediate},
    {"load_recovery_cmd", Runs::Immediate},
    {"clear_recovery_cmd", Runs::Immediate},
    {"read_logs_cmd", Runs::Immediate},
    {"probe_suite_bridges_cmd", Runs::Task},
    {"open_companion_app_cmd", Runs::Task},
    {"ai_assist_cmd", Runs::Task},
}};

inline const CommandSpec* find_command(std::string_view name) {
  for (const auto& spec : kCommandTable)
    if (spec.name == name) return &spec;
  return nullptr;
}

}  // namespace velmora_lib::commands
