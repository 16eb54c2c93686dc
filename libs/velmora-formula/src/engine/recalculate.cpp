// recalculate_workbook: prepare, evaluate every formula in key order on a
// thread with a large stack, write the values back.
#include <pthread.h>
#include <sys/mman.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <unordered_map>

#include "../evaluation_locale.h"
#include "../unicode.h"
#include "context.h"
#include "prepare.h"
#include "velmora/formula/engine.h"
#include "velmora/json/parallel.h"

namespace velmora_formula::engine {

namespace {

using velmora_model::calc::CellEntry;
using velmora_model::calc::Workbook;

// Reference chains run as deep as this stack allows; pages are only touched as deep as a chain
// really goes. Under an address-space limit the large stack may not be had: a smaller one is
// taken, and a chain deeper than it allows ends in the engine's error for a too-deep chain, as a
// deeper one does on the large stack.
constexpr std::size_t kEvalStacks[] = {std::size_t{1} << 30, std::size_t{64} << 20, std::size_t{8} << 20};
constexpr std::size_t kStackMargin = std::size_t{1} << 20;

struct Job {
  EvalContext* ctx;
  const std::vector<std::uint32_t>* order;
  std::exception_ptr error;  // what the evaluation threw (out of memory), for the caller
};

// The lowest address and the size of the running thread's stack.
void current_stack(void*& addr, std::size_t& size) {
#if defined(__APPLE__)
  size = pthread_get_stacksize_np(pthread_self());
  addr = static_cast<char*>(pthread_get_stackaddr_np(pthread_self())) - size;
#else
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    pthread_attr_getstack(&attr, &addr, &size);
    pthread_attr_destroy(&attr);
  }
#endif
}

void set_stack_floor(EvalContext& ctx) {
  void* addr = nullptr;
  std::size_t size = 0;
  current_stack(addr, size);
  char probe;
  const auto here = reinterpret_cast<std::uintptr_t>(&probe);
  const auto low = reinterpret_cast<std::uintptr_t>(addr);
  if (addr && size > 2 * kStackMargin && here > low + kStackMargin) {
    ctx.stack_floor = low + kStackMargin;
  } else {
    // Unknown bounds: assume a small stack below the current position.
    ctx.stack_floor = here > (std::uintptr_t{4} << 20) ? here - (std::uintptr_t{4} << 20) : 0;
  }
}

void* run_job(void* arg) {
  Job& job = *static_cast<Job*>(arg);
  try {
    set_stack_floor(*job.ctx);
    const functions::EvaluationLocaleScope locale(job.ctx->locale);
    EvalContext& ctx = *job.ctx;
    // No order given: the formulas stand in it.
    const std::size_t count = job.order->empty() ? ctx.formulas.size() : job.order->size();
    for (std::size_t n = 0; n < count; ++n) {
      if (ctx.give_up != nullptr && ctx.give_up->load(std::memory_order_relaxed)) {
        ctx.gave_up = true;
        break;
      }
      evaluate_key(ctx.formulas[job.order->empty() ? n : (*job.order)[n]].key, ctx);
    }
  } catch (...) {
    job.error = std::current_exception();
  }
  return nullptr;
}

// An evaluation stack of `bytes`: reserved, not committed; on Linux backed by huge pages where
// the system allows, so that a deep chain takes few page faults.
void* map_stack(std::size_t bytes) {
#if defined(MAP_STACK) && defined(MAP_NORESERVE)
  constexpr int kFlags = MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK;
#else
  constexpr int kFlags = MAP_PRIVATE | MAP_ANONYMOUS;
#endif
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, kFlags, -1, 0);
  if (p == MAP_FAILED) return nullptr;
#ifdef MADV_HUGEPAGE
  madvise(p, bytes, MADV_HUGEPAGE);
#endif
  return p;
}

// Runs the job on a thread of `bytes` of stack; false when the stack or the thread cannot be had.
bool run_on_stack(Job& job, std::size_t bytes) {
  void* stack = map_stack(bytes);
  if (stack == nullptr) return false;
  pthread_attr_t attr;
  pthread_t thread;
  bool started = false;
  if (pthread_attr_init(&attr) == 0) {
    started = pthread_attr_setstack(&attr, stack, bytes) == 0 && pthread_create(&thread, &attr, run_job, &job) == 0;
    pthread_attr_destroy(&attr);
  }
  if (started) pthread_join(thread, nullptr);
  munmap(stack, bytes);
  return started;
}

void evaluate_all(EvalContext& ctx, const std::vector<std::uint32_t>& order) {
  Job job{&ctx, &order, nullptr};
  bool ran = false;
  for (const std::size_t bytes : kEvalStacks) {
    if ((ran = run_on_stack(job, bytes))) break;
  }
  // No thread at all: this thread's own stack, with its own floor.
  if (!ran) run_job(&job);
  if (job.error) std::rethrow_exception(job.error);
}

void write_back(Workbook& wb, EvalContext& ctx) {
  // A literal cell holds what preparation stored for it, and only formulas write to occupied
  // cells: unless two entries share a position, the formula cells are all that can have
  // changed, and a pass over every cell is spared.
  if (!ctx.repeated_cells) {
    for (const FormulaCell& f : ctx.formulas) {
      CellEntry& c = wb.sheets[f.key.sheet].cells[f.entry];
      const CellValue& stored = stored_value(ctx, f.key.sheet, f.key.row, f.key.col);
      if (!(c.value == stored)) c.value = stored;
    }
  }
  for (std::uint32_t si = 0; si < wb.sheets.size(); ++si) {
    auto& cells = wb.sheets[si].cells;
    if (ctx.repeated_cells) {
      for (CellEntry& c : cells) {
        const std::uint8_t state = cell_state(ctx, si, c.row, c.col);
        if (state & (kOccupied | kSpilledHere)) {
          // Most cells hold their value already; comparing spares copying every text.
          const CellValue& stored = stored_value(ctx, si, c.row, c.col);
          if (!(c.value == stored)) c.value = stored;
        }
      }
    }
    auto first = ctx.spilled.lower_bound(CellKey{si, 0, 0});
    auto last = ctx.spilled.lower_bound(CellKey{si + 1, 0, 0});
    if (first == last) continue;
    std::unordered_map<std::uint64_t, std::size_t> existing;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      existing[(std::uint64_t{cells[i].row} << 32) | cells[i].col] = i;
    }
    for (auto it = first; it != last; ++it) {
      const std::uint64_t k = (std::uint64_t{it->first.row} << 32) | it->first.col;
      auto found = existing.find(k);
      if (found != existing.end()) {
        CellEntry& c = cells[found->second];
        if (unicode::trim_white_space(c.raw).empty()) {
          if (!c.formula) c.value = it->second;
        }
        continue;
      }
      CellEntry added;
      added.row = it->first.row;
      added.col = it->first.col;
      added.value = it->second;
      cells.push_back(std::move(added));
    }
  }
}

// Below this many cells a context is released where it was used.
constexpr std::size_t kReleaseApartCells = 1 << 18;

// A large context takes milliseconds to release: its caller need not wait for that.
void release(std::unique_ptr<EvalContext> ctx) {
  std::size_t cells = ctx->formulas.size();
  for (const SheetGrid& g : ctx->grids) cells += g.values.size() + g.sparse.size();
  if (cells >= kReleaseApartCells) velmora_json::release_apart(std::move(ctx));
}

// The whole run; nullopt once `give_up` (when given) reads true.
std::optional<RecalcReport> run(Workbook& workbook, const std::atomic<bool>* give_up) {
  const auto start = std::chrono::system_clock::now();
  auto ctx = std::make_unique<EvalContext>();
  ctx->locale = workbook.formula_locale;
  ctx->give_up = give_up;
  const std::vector<std::uint32_t> order = prepare(workbook, *ctx);
  evaluate_all(*ctx, order);
  if (ctx->gave_up || (give_up != nullptr && give_up->load(std::memory_order_relaxed))) {
    release(std::move(ctx));
    return std::nullopt;
  }
  write_back(workbook, *ctx);
  RecalcReport report;
  report.circular_refs = std::move(ctx->circular_refs);
  report.evaluated_cells = ctx->evaluated_cells;
  report.kept_values = ctx->kept_values;
  report.spills.reserve(ctx->spills.size());
  for (const auto& [anchor, record] : ctx->spills) report.spills.push_back({anchor, record.rows, record.cols});
  report.array_results.assign(ctx->array_results.begin(), ctx->array_results.end());
  report.range_reads.assign(ctx->range_reads.begin(), ctx->range_reads.end());
  release(std::move(ctx));
  const auto end = std::chrono::system_clock::now();
  if (end > start) {
    report.elapsed_ms = std::chrono::duration<double, std::milli>(end - start).count();
  }
  return report;
}

}  // namespace

RecalcReport recalculate_workbook(Workbook& workbook) { return *run(workbook, nullptr); }

std::optional<RecalcReport> recalculate_workbook_unless(Workbook& workbook, const std::atomic<bool>& give_up) {
  return run(workbook, &give_up);
}

}  // namespace velmora_formula::engine
