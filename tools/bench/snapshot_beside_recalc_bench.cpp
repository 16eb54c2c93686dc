// A recalculation of 1,000,000 cells (50,000 rows of 20 numbers and a SUM) as the editor's
// command runs it, in one process: alone, and with the recovery snapshot of the same workbook
// started just before it on another worker, as happens when the user edits while the last
// edit's snapshot is being saved. The time is the recalculation's, from its call to its reply;
// the medians of the rounds are the counters:
//   alone_ms                  nothing beside it
//   beside_snapshot_ms        the snapshot as the command takes it (read in one pass)
//   beside_tree_snapshot_ms   the snapshot the ordinary way (a repeated key sends it there): the
//                             argument as a tree, the document built and written again
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "velmora/commands/dispatcher.h"
#include "velmora/core/process_memory.h"

namespace {

namespace commands = velmora_lib::commands;

const bool kAllocatorTuned = (velmora_core::keep_freed_memory_for_reuse(), true);

struct Texts {
  std::string recalc;
  std::string snapshot;
  std::string tree_snapshot;
  std::filesystem::path data;

  Texts() {
    std::string cells;
    for (int r = 0; r < 50000; ++r) {
      const std::string row = std::to_string(r), ref = std::to_string(r + 1);
      if (r > 0) cells += ',';
      cells += "{\"row\":" + row + ",\"col\":0,\"raw\":\"=SUM(B" + ref + ":U" + ref + ")\",\"formula\":\"=SUM(B" + ref +
               ":U" + ref + ")\",\"value\":{\"type\":\"number\",\"v\":" + row + "},\"style\":null}";
      for (int c = 1; c <= 20; ++c) {
        const std::string v = std::to_string((r * 7 + c * 3) % 100);
        cells += ",{\"row\":" + row + ",\"col\":" + std::to_string(c) + ",\"raw\":\"" + v +
                 "\",\"formula\":null,\"value\":{\"type\":\"number\",\"v\":" + v + "},\"style\":null}";
      }
    }
    const std::string workbook =
        "{\"metadata\":{\"title\":\"Bench\",\"author\":\"\",\"subject\":\"\",\"keywords\":\"\",\"createdAt\":null,"
        "\"modifiedAt\":null,\"language\":null},\"activeSheet\":0,\"formulaLocale\":\"en\",\"sheets\":[{\"id\":\"s1\","
        "\"name\":\"Sheet1\",\"cells\":[" + cells + "],\"colWidths\":{},\"rowHeights\":{},\"merges\":[],\"freezeRows\":0,"
        "\"freezeCols\":0,\"conditionalRules\":[],\"charts\":[],\"comments\":{},\"dataValidations\":[],\"tabColor\":null,"
        "\"protected\":false,\"hiddenRows\":[],\"hiddenCols\":[]}],\"definedNames\":{},\"passthrough\":[]}";
    recalc = "{\"workbook\":" + workbook + "}";
    const std::string rest =
        "\"id\":\"bench\",\"title\":\"t\",\"originalPath\":null,\"format\":\"xlsx\",\"document\":{\"kind\":\"calc\","
        "\"payload\":" + workbook + "}}";
    snapshot = "{" + rest;
    tree_snapshot = "{\"id\":\"x\"," + rest;
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-bench-XXXXXX").string();
    data = ::mkdtemp(pattern.data());
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
  }
  ~Texts() {
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
  }
};

const Texts& texts() {
  static const Texts t;
  return t;
}

std::future<commands::CommandReply> start(std::string_view name, commands::HeldArgs args) {
  auto answered = std::make_shared<std::promise<commands::CommandReply>>();
  auto future = answered->get_future();
  commands::invoke_command_taking(name, std::move(args),
                                  [answered](commands::CommandReply reply) { answered->set_value(std::move(reply)); });
  return future;
}

// Milliseconds from the recalculation's call to its reply, with `beside` (if any) started just
// before it; the snapshot is waited for afterwards.
double recalc_ms(const std::string* beside) {
  const Texts& t = texts();
  commands::HeldArgs recalc = commands::HeldArgs::of(t.recalc);
  commands::HeldArgs saved = commands::HeldArgs::of(beside != nullptr ? *beside : std::string());
  std::future<commands::CommandReply> snapshot;
  const auto t0 = std::chrono::steady_clock::now();
  if (beside != nullptr) snapshot = start("save_recovery_cmd", std::move(saved));
  auto reply = start("recalculate_workbook_cmd", std::move(recalc)).get();
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  if (!reply.ok || (snapshot.valid() && !snapshot.get().ok)) return -1;
  return ms;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The three take turns within each round, so that a machine whose load changes meets them alike.
void BM_RecalcBesideSnapshot(benchmark::State& state) {
  const Texts& t = texts();
  const std::string* modes[] = {nullptr, &t.snapshot, &t.tree_snapshot};
  std::vector<double> seen[3];
  for (auto _ : state) {
    for (int mode = 0; mode < 3; ++mode) {
      const double ms = recalc_ms(modes[mode]);
      if (ms < 0) state.SkipWithError("a command failed");
      seen[mode].push_back(ms);
    }
  }
  state.counters["alone_ms"] = median(seen[0]);
  state.counters["beside_snapshot_ms"] = median(seen[1]);
  state.counters["beside_tree_snapshot_ms"] = median(seen[2]);
}

BENCHMARK(BM_RecalcBesideSnapshot)->Unit(benchmark::kMillisecond)->Iterations(7)->UseRealTime();

}  // namespace
