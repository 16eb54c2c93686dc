// recalculate_workbook_cmd: every formula of the workbook evaluated on a worker thread.
#include <algorithm>

#include "command_table.h"
#include "one_pass_args.h"
#include "velmora/commands/recalculation.h"
#include "velmora/formula/engine.h"
#include "velmora/model/common/app_records_json.h"
#include "velmora/model/workbook/workbook_json.h"

namespace velmora_lib::commands {

namespace {

using velmora_model::calc::Workbook;

constexpr std::array<std::string_view, 1> kKeys = {"workbook"};

// The reply's room when long cell lists are passed on: the rest of a workbook's text.
constexpr std::size_t kPassedOnRoom = std::size_t{1} << 20;

// `sink`: where the text of long cell lists goes as it is written (see HeldArgs::reply_sink).
CommandReply recalculate_reply(Workbook workbook, velmora_json::TextSink* sink = nullptr) {
  velmora_model::ipc::FormulaRecalcResult result = recalculated(std::move(workbook));
  // Sized beforehand, so that the text of a large workbook is not copied as it grows (passed on
  // to a sink, only what lies between long lists stays); the cells are freed as their text is
  // written.
  std::string text;
  const std::size_t room = velmora_model::calc::workbook_json_room(result.workbook);
  text.reserve((sink != nullptr ? std::min<std::size_t>(room, kPassedOnRoom) : room) + 4096 +
               96 * result.circular_refs.size());
  const velmora_model::calc::CellListsGivenUp given_up(result.workbook);
  velmora_json::Writer w(text);
  w.set_sink(sink);
  velmora_json::write_json(w, result);
  return success(std::move(text));
}

std::optional<Workbook> read_once(std::string_view args, velmora_json::Reader::ProgressWatcher* watcher) {
  std::optional<Workbook> workbook;
  const bool whole = read_members_once(args, kKeys, [&](std::size_t, velmora_json::Reader& r) {
    auto read = velmora_model::calc::read_workbook_json(r);
    if (!read.ok()) return false;
    workbook = std::move(read).value();
    return true;
  }, watcher);
  if (!whole) return std::nullopt;
  return workbook;
}

}  // namespace

velmora_model::ipc::FormulaRecalcResult recalculated(Workbook workbook) {
  velmora_model::ipc::FormulaRecalcResult result;
  result.workbook = std::move(workbook);
  auto report = velmora_formula::engine::recalculate_workbook(result.workbook);
  result.evaluated_cells = report.evaluated_cells;
  result.circular_refs = std::move(report.circular_refs);
  result.elapsed_ms = report.elapsed_ms;
  return result;
}

std::optional<Workbook> read_recalculation_workbook(std::string_view args) { return read_once(args, nullptr); }

CommandReply recalculate_workbook_cmd(const CommandArgs& args) {
  auto workbook = args.record<Workbook>("workbook", velmora_model::calc::read_workbook_value);
  if (!workbook.ok()) return failure(workbook.error());
  return recalculate_reply(std::move(workbook).value());
}

std::optional<CommandReply> recalculate_workbook_one_pass(ArgText& args) {
  std::optional<Workbook> workbook = read_once(args.text(), &args);
  if (!workbook) return std::nullopt;
  args.release();
  return recalculate_reply(std::move(*workbook), args.reply_sink());
}

}  // namespace velmora_lib::commands
