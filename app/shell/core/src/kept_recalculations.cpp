#include "velmora/shell/kept_recalculations.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <unordered_map>
#include <vector>

#include "velmora/commands/recalculation.h"
#include "velmora/formula/engine.h"
#include "velmora/json/json.h"
#include "velmora/json/parallel.h"
#include "velmora/model/common/app_records_json.h"
#include "velmora/model/workbook/workbook_json.h"
#include "velmora/shell/answer_against_body.h"

namespace velmora_lib {

using velmora_model::calc::CellEntry;

// A run's cells as its text reads. A cell the back end writes back as it came (same_json_text)
// is known, while the recalculation leaves it, to be answered as sent without writing it.
struct KeptRecalculations::Run {
  std::vector<CellEntry> cells;
  // The cells the back end writes otherwise than they came (a style's members in another order, a
  // text escaped otherwise); empty when there are none.
  std::vector<bool> written_otherwise;
  std::size_t size = 0;  // of its text
  std::size_t bytes = 0;
};

// A cell list as the last argument made it from its runs, kept so that the next one need only
// put in the runs that changed, in memory already the process's.
struct KeptRecalculations::List {
  std::vector<std::uint64_t> ids;
  std::vector<std::size_t> counts;  // each run's cells
  std::vector<CellEntry> cells;
};

struct KeptRecalculations::Held {
  std::unordered_map<std::uint64_t, std::shared_ptr<const Run>> runs;
  // By list, in the argument's order; taken out while a command uses them.
  std::vector<List> lists;
  std::size_t bytes = 0;
  std::uint64_t used = 0;
};

// A sender's readings and recalculations run one after another on a thread of the sender's own.
// The memory the engine takes over a workbook stays with the thread that took it, ready for that
// thread's next run: the recalculation a hold runs ahead of the first edit, done on another thread
// than the edit's, left the edit to fault in as much again (a million cells' first edit took
// about twice a warm one's time).
struct KeptRecalculations::Lane {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::packaged_task<void()>> work;
  bool stopping = false;
  std::thread::id id;
  // Guarded by Senders::mutex: answers given to the lane and not done, and the lane's last use.
  std::size_t answers = 0;
  std::uint64_t used = 0;

  // Runs what is given until told to stop, then ends once nothing is left to run.
  static void serve(const std::shared_ptr<Lane>& lane) {
    std::unique_lock lock(lane->mutex);
    for (;;) {
      lane->wake.wait(lock, [&] { return lane->stopping || !lane->work.empty(); });
      if (lane->work.empty()) return;
      std::packaged_task<void()> next = std::move(lane->work.front());
      lane->work.pop_front();
      lock.unlock();
      next();
      lock.lock();
    }
  }

  void stop() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    wake.notify_all();
  }
};

struct KeptRecalculations::Senders {
  std::mutex mutex;
  std::unordered_map<std::string, Held> held;
  std::unordered_map<std::string, std::shared_ptr<Lane>> lanes;
  std::uint64_t clock = 0;
  // The arguments being read, until what each left is kept. A sender's next one waits for its
  // own: the first edit's argument, sent while the body held ahead of it is still being read, then
  // reads only its own new runs instead of every run a second time.
  std::vector<Reading*> reading;
  std::condition_variable read;
};

namespace {

constexpr std::size_t npos = std::string_view::npos;
// Below this many new runs a thread of their own costs more than it saves.
constexpr std::size_t kRunsPerThread = 16;

using Run = KeptRecalculations::Run;

// The named runs that make up one sheet's whole cell list: [begin, end) in the argument.
struct Group {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::vector<const NamedPlace*> runs;
  std::size_t sheet = npos;
};

// The cell lists made of named runs, each run one after another with a comma between and
// nothing else in the list; empty when some named run lies anywhere else. Only the text between
// named runs is read: a run referred to may not be copied into its place yet.
std::vector<Group> groups_of(std::string_view text, const std::vector<NamedPlace>& named) {
  std::vector<const NamedPlace*> places;
  places.reserve(named.size());
  for (const NamedPlace& p : named) places.push_back(&p);
  std::sort(places.begin(), places.end(), [](const NamedPlace* a, const NamedPlace* b) { return a->at < b->at; });
  std::vector<Group> groups;
  std::size_t last_end = 0;
  for (const NamedPlace* p : places) {
    if (p->at == 0 || p->size == 0 || p->at + p->size >= text.size() || p->at <= last_end) return {};
    last_end = p->at + p->size;
    const char before = text[p->at - 1];
    if (before == ',' && !groups.empty() && groups.back().end + 1 == p->at) {
      groups.back().end = p->at + p->size;
      groups.back().runs.push_back(p);
      continue;
    }
    if (before != '[' || (!groups.empty() && text[groups.back().end] != ']')) return {};
    groups.push_back({p->at, p->at + p->size, {p}});
  }
  if (groups.empty() || text[groups.back().end] != ']') return {};
  return groups;
}

// work(i) for each i below `count`, shared out among up to 8 threads (one below kRunsPerThread
// items a thread).
template <typename Work>
void in_shares(std::size_t count, const Work& work) {
  const std::size_t cores = std::max(1U, std::thread::hardware_concurrency());
  const std::size_t threads = std::clamp<std::size_t>(count / kRunsPerThread, 1, std::min<std::size_t>(cores, 8));
  velmora_json::run_parallel(threads, threads, [&](std::size_t t) {
    for (std::size_t i = t; i < count; i += threads) work(i);
  });
}

// Faults in fresh memory on several threads ahead of filling it: on one, a whole workbook's list
// took 100 ms to make before a cell was copied.
void touch_pages(void* memory, std::size_t bytes) {
  constexpr std::size_t kPage = 4096;
  constexpr std::size_t kStretch = 64 * kPage;
  auto* at = static_cast<unsigned char*>(memory);
  in_shares((bytes + kStretch - 1) / kStretch, [&](std::size_t i) {
    const std::size_t end = std::min(bytes, (i + 1) * kStretch);
    for (std::size_t b = i * kStretch; b < end; b += kPage) at[b] = 0;
  });
}

// A run's text read as cells; null when it does not read as entries.
std::shared_ptr<const Run> read_run(std::string_view text) try {
  std::string list;
  list.reserve(text.size() + 2);
  list.push_back('[');
  list.append(text);
  list.push_back(']');
  auto run = std::make_shared<Run>();
  velmora_json::Reader r(list);
  if (!velmora_json::read_json(r, run->cells).ok() || !r.at_end()) return nullptr;
  std::string written;
  written.reserve(list.size() + 64);
  velmora_json::Writer w(written);
  velmora_json::write_json(w, run->cells);
  if (!same_json_text(list, written)) {
    run->written_otherwise.resize(run->cells.size());
    std::size_t at = 0;
    for (std::size_t e = 0; e < run->cells.size(); ++e) {
      const std::size_t end = json_value_end(text, at);
      written.clear();
      velmora_json::Writer one(written);
      velmora_json::write_json(one, run->cells[e]);
      run->written_otherwise[e] = !same_json_text(text.substr(at, end - at), written);
      at = end + 1;
    }
  }
  run->size = text.size();
  run->bytes = sizeof(Run) + run->cells.capacity() * sizeof(CellEntry) + text.size();
  return run;
} catch (const std::bad_alloc&) {
  return nullptr;
}

// Whether the recalculation left `now` as `was`, so that it is written as it was sent (a zero's
// sign counts: it is written).
bool unchanged(const CellEntry& now, const CellEntry& was) {
  return now == was && !(now.value.is_number() && std::signbit(now.value.number()) != std::signbit(was.value.number()));
}

void put_count(std::string& out, std::size_t count) {
  char digits[24];
  const auto r = std::to_chars(digits, digits + sizeof digits, count);
  out.append(digits, r.ptr);
}

// Whether the recalculation left the cells in line with the runs sent: none added or moved.
bool in_line(const std::vector<CellEntry>& cells, const Group& group,
             const std::vector<std::shared_ptr<const Run>>& runs, std::size_t first_run) {
  std::size_t i = 0;
  for (std::size_t k = 0; k < group.runs.size(); ++k) {
    for (const CellEntry& was : runs[first_run + k]->cells) {
      if (i >= cells.size() || cells[i].row != was.row || cells[i].col != was.col) return false;
      ++i;
    }
  }
  return i == cells.size();
}

// Each cell the recalculation changed put back as its run has it, so that the list is the runs'
// cells again; false when the cells no longer line up with the runs.
bool put_back(std::vector<CellEntry>& cells, const Group& group, const std::vector<std::shared_ptr<const Run>>& runs,
              std::size_t first_run) {
  if (!in_line(cells, group, runs, first_run)) return false;
  std::size_t i = 0;
  for (std::size_t k = 0; k < group.runs.size(); ++k) {
    for (const CellEntry& was : runs[first_run + k]->cells) {
      if (!unchanged(cells[i], was)) cells[i] = was;
      ++i;
    }
  }
  return true;
}

// One sheet's list, in line with the runs sent, written against them: counts of cells as sent,
// the others whole; each cell the recalculation changed is then put back as sent, so that the
// list is the runs' cells again.
void write_against(std::vector<CellEntry>& cells, const Group& group,
                   const std::vector<std::shared_ptr<const Run>>& runs, std::size_t first_run,
                   const InflatedText& args, std::string& out) {
  std::size_t same = 0;
  std::string written;
  auto flush = [&] {
    if (same == 0) return;
    if (out.back() != '[') out.push_back(',');
    put_count(out, same);
    same = 0;
  };
  std::size_t i = 0;
  for (std::size_t k = 0; k < group.runs.size(); ++k) {
    const Run& run = *runs[first_run + k];
    std::shared_ptr<const void> pin;
    const std::string_view run_text = args.stream_text(*group.runs[k], pin);
    std::size_t entry_at = 0;  // where the sent entry `e` starts in run_text, once looked for
    std::size_t entry_index = 0;
    for (std::size_t e = 0; e < run.cells.size(); ++e, ++i) {
      const CellEntry& was = run.cells[e];
      const CellEntry& now = cells[i];
      if (unchanged(now, was) && (run.written_otherwise.empty() || !run.written_otherwise[e])) {
        ++same;
        continue;
      }
      // Changed, or written otherwise than sent: its text may still count as the one sent (a NaN).
      // The run read as these entries, so its text splits into them.
      while (entry_index < e) {
        entry_at = json_value_end(run_text, entry_at) + 1;
        ++entry_index;
      }
      const std::size_t entry_end = json_value_end(run_text, entry_at);
      written.clear();
      velmora_json::Writer w(written);
      velmora_json::write_json(w, now);
      cells[i] = was;
      if (same_json_text(run_text.substr(entry_at, entry_end - entry_at), written)) {
        ++same;
        continue;
      }
      flush();
      if (out.back() != '[') out.push_back(',');
      out.append(written);
    }
  }
  flush();
}

// The answer whole, then written against the argument where it can be: the command's own way.
KeptAnswer whole_answer(velmora_model::ipc::FormulaRecalcResult& result, std::string_view text, std::string& out) {
  std::string answer;
  answer.reserve(velmora_model::calc::workbook_json_room(result.workbook) + 4096 + 96 * result.circular_refs.size());
  {
    const velmora_model::calc::CellListsGivenUp given_up(result.workbook);
    velmora_json::Writer w(answer);
    velmora_json::write_json(w, result);
  }
  if (write_answer_against_body(scan_argument_lists(text), text, answer, out)) return KeptAnswer::against_body;
  out.append(answer);
  return KeptAnswer::whole;
}

}  // namespace

struct KeptRecalculations::Reading {
  explicit Reading(Senders& senders) : senders(senders) {}
  Reading(const Reading&) = delete;
  Reading& operator=(const Reading&) = delete;
  ~Reading() {
    if (sender.empty()) return;
    {
      std::lock_guard lock(senders.mutex);
      senders.reading.erase(std::find(senders.reading.begin(), senders.reading.end(), this));
    }
    senders.read.notify_all();
  }

  Senders& senders;
  // Set while this argument is the sender's one being read.
  std::string sender;
  // Whether this argument is to be answered (not only held).
  bool answers = false;
  // Set once a recalculation of the sender's waits for this argument: a hold's warming run then
  // gives way to it (its own run warms the engine). A body held meanwhile waits for the warming
  // run, which the edit after it wants.
  std::atomic<bool> awaited = false;
  std::vector<Group> groups;
  std::optional<velmora_model::calc::Workbook> workbook;
  // Each named run's cells, in the argument's order, and where it lies.
  std::vector<std::shared_ptr<const Run>> runs;
  std::vector<const NamedPlace*> places;
  // Each group's list, its cells moved into the workbook's sheet while the command uses them.
  std::vector<List> made;
  // Whether none of the runs was kept from an earlier argument.
  bool all_new = false;
  // Told once this argument is the sender's one being read: a later one of the sender's waits for it.
  std::function<void()> started;
};

KeptRecalculations::KeptRecalculations(std::size_t most_held)
    : most_held_(most_held), senders_(std::make_unique<Senders>()) {}

KeptRecalculations::~KeptRecalculations() {
  for (auto& [name, lane] : senders_->lanes) lane->stop();
}

std::shared_ptr<KeptRecalculations::Lane> KeptRecalculations::lane_of(std::string_view sender, bool answers) {
  std::lock_guard lock(senders_->mutex);
  auto found = senders_->lanes.find(std::string(sender));
  if (found == senders_->lanes.end()) {
    auto made = std::make_shared<Lane>();
    std::thread thread([made] { Lane::serve(made); });
    made->id = thread.get_id();
    thread.detach();
    found = senders_->lanes.emplace(std::string(sender), std::move(made)).first;
    // Senders that went without saying goodbye leave no thread behind: past a few lanes, the one
    // used longest ago ends (its sender's next request makes it anew).
    if (senders_->lanes.size() > kMostLanes) {
      auto oldest = senders_->lanes.end();
      for (auto it = senders_->lanes.begin(); it != senders_->lanes.end(); ++it) {
        if (it == found || it->second->answers > 0) continue;
        if (oldest == senders_->lanes.end() || it->second->used < oldest->second->used) oldest = it;
      }
      if (oldest != senders_->lanes.end()) {
        oldest->second->stop();
        senders_->lanes.erase(oldest);
      }
    }
  }
  std::shared_ptr<Lane> lane = found->second;
  lane->used = ++senders_->clock;
  if (answers) {
    ++lane->answers;
    // A hold's warming run under way gives way to the edit, as when both ran side by side.
    for (Reading* r : senders_->reading) {
      if (r->sender == sender) r->awaited = true;
    }
  }
  return lane;
}

template <typename Work>
auto KeptRecalculations::on_lane(std::string_view sender, bool answers, Work&& work) -> decltype(work()) {
  using Result = decltype(work());
  std::shared_ptr<Lane> lane;
  try {
    lane = lane_of(sender, answers);
  } catch (const std::system_error&) {
    // No thread to be had: the caller's own.
    return work();
  }
  // The answer counted done however the work ends.
  struct Done {
    Senders& senders;
    Lane& lane;
    bool answers;
    ~Done() {
      if (!answers) return;
      std::lock_guard lock(senders.mutex);
      --lane.answers;
    }
  };
  if (std::this_thread::get_id() == lane->id) {
    Done finish{*senders_, *lane, answers};
    return work();
  }
  std::optional<Result> result;
  std::packaged_task<void()> task([&] {
    Done finish{*senders_, *lane, answers};
    result.emplace(work());
  });
  std::future<void> finished = task.get_future();
  bool queued = false;
  {
    std::lock_guard lock(lane->mutex);
    // A lane let go meanwhile (its sender forgotten) may have ended: the work is done here.
    if (!lane->stopping) {
      lane->work.push_back(std::move(task));
      queued = true;
    }
  }
  if (queued) lane->wake.notify_one();
  else task();
  finished.get();
  return std::move(*result);
}

KeptAnswer KeptRecalculations::answer(std::string_view sender, const InflatedText& args, std::string& out) {
  const std::size_t original = out.size();
  try {
    if (sender.empty()) return KeptAnswer::none;
    return on_lane(sender, true, [&] { return answer_kept(sender, args, out); });
  } catch (const std::exception&) {
    // Out of memory or threads: the command's own path answers, as it would have.
    out.resize(original);
    return KeptAnswer::none;
  }
}

bool KeptRecalculations::read(std::string_view sender, const InflatedText& args, Reading& reading) {
  if (sender.empty() || !args.error.empty()) return false;
  const std::string_view text = args.text();
  std::vector<Group>& groups = reading.groups;
  groups = groups_of(text, args.named);
  if (groups.empty()) return false;

  // The argument without its runs: each such list left empty, to be read as the command reads
  // its argument.
  std::string skeleton;
  std::vector<std::size_t> emptied;
  std::size_t copied = 0;
  for (const Group& g : groups) {
    skeleton.append(text.substr(copied, g.begin - copied));
    emptied.push_back(skeleton.size());
    copied = g.end;
  }
  skeleton.append(text.substr(copied));
  const ArgumentLists lists = scan_argument_lists(skeleton);
  if (!lists.ok) return false;
  for (std::size_t s = 0; s < lists.sheets.size(); ++s) {
    const ArgumentLists::Sheet& sheet = lists.sheets[s];
    if (sheet.count == npos) continue;
    // A list with entries of its own, outside runs, is left to the command's own path.
    if (sheet.count != 0) return false;
    auto at = std::find(emptied.begin(), emptied.end(), sheet.at);
    if (at != emptied.end()) groups[static_cast<std::size_t>(at - emptied.begin())].sheet = s;
  }
  for (const Group& g : groups) {
    if (g.sheet == npos) return false;
  }
  std::optional<velmora_model::calc::Workbook>& workbook = reading.workbook;
  workbook = commands::read_recalculation_workbook(skeleton);
  if (!workbook) return false;
  skeleton = std::string();

  // Each run's cells: kept from an earlier argument when the run was referred to, else read now.
  std::vector<std::shared_ptr<const Run>>& runs = reading.runs;
  std::vector<std::size_t> unread;
  std::vector<List> lists_taken;
  {
    std::unique_lock lock(senders_->mutex);
    std::vector<Reading*>& busy = senders_->reading;
    senders_->read.wait(lock, [&] {
      bool free = true;
      for (Reading* r : busy) {
        if (r->sender != sender) continue;
        if (reading.answers) r->awaited = true;
        free = false;
      }
      return free;
    });
    reading.sender = sender;
    busy.push_back(&reading);
    // An edit given to the lane behind this hold: no warming run to wait for.
    if (!reading.answers) {
      auto lane = senders_->lanes.find(std::string(sender));
      if (lane != senders_->lanes.end() && lane->second->answers > 0) reading.awaited = true;
    }
    if (reading.started) reading.started();
    auto mine = senders_->held.find(std::string(sender));
    if (mine != senders_->held.end()) lists_taken = std::move(mine->second.lists);
    for (const Group& g : groups) {
      for (const NamedPlace* p : g.runs) {
        std::shared_ptr<const Run> run;
        if (p->referred && mine != senders_->held.end()) {
          auto kept = mine->second.runs.find(p->id);
          if (kept != mine->second.runs.end() && kept->second->size == p->size) run = kept->second;
        }
        if (run == nullptr) unread.push_back(runs.size());
        runs.push_back(std::move(run));
      }
    }
  }
  std::vector<const NamedPlace*>& places = reading.places;
  for (const Group& g : groups) places.insert(places.end(), g.runs.begin(), g.runs.end());
  {
    in_shares(unread.size(), [&](std::size_t u) {
      std::shared_ptr<const void> pin;
      runs[unread[u]] = read_run(args.stream_text(*places[unread[u]], pin));
    });
    runs_read_ += unread.size();
    reading.all_new = unread.size() == runs.size();
  }
  for (const auto& run : runs) {
    if (run == nullptr) return false;
  }

  // Each list: the one the sender's last argument made, with only the runs not already in place put
  // in, where it holds as many cells as the runs now do (an edit's runs may be cut otherwise than
  // those it replaces); else made anew, in its memory.
  std::vector<List>& made = reading.made;
  made.resize(groups.size());
  // The runs to copy into the lists and where each goes: a whole workbook's cells are copied on
  // several threads (on one, that took longer than the engine's recalculation).
  std::vector<std::pair<const Run*, CellEntry*>> copies;
  // Kept runs that now stand elsewhere in their list (an edited cell taken out of its run and put
  // last shifts every run after it): moved within the list, which is far cheaper than copying
  // their cells again. Each is the run's old and new first cell and its length.
  struct Shift {
    CellEntry* from;
    CellEntry* to;
    std::size_t count;
    const Run* run;
  };
  std::vector<Shift> shifts;
  std::size_t first_run = 0;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    List& list = made[g];
    if (g < lists_taken.size()) list = std::move(lists_taken[g]);
    const std::size_t n = groups[g].runs.size();
    std::size_t count = 0;
    for (std::size_t k = 0; k < n; ++k) count += runs[first_run + k]->cells.size();
    // Where each run of the kept list starts.
    std::unordered_map<std::uint64_t, std::size_t> placed;
    const bool patch = list.cells.size() == count;
    if (patch) {
      std::size_t at = 0;
      for (std::size_t j = 0; j < list.ids.size(); ++j) {
        placed.emplace(list.ids[j], at);
        at += list.counts[j];
      }
    } else {
      list.cells.clear();
      list.cells.reserve(count);
      touch_pages(list.cells.data(), count * sizeof(CellEntry));
      list.cells.resize(count);
    }
    list.counts.resize(n);
    list.ids.resize(n);
    // Runs kept in their order can be moved in place: those going left first, from the front,
    // then those going right, from the back; none lands on cells not yet moved.
    const std::size_t shifts_before = shifts.size();
    std::size_t last_was = 0;
    bool in_order = true;
    std::size_t at = 0;
    for (std::size_t k = 0; k < n; ++k) {
      const Run& run = *runs[first_run + k];
      const std::uint64_t id = groups[g].runs[k]->id;
      const auto was = placed.find(id);
      if (was == placed.end()) {
        copies.emplace_back(&run, list.cells.data() + at);
      } else {
        in_order = in_order && was->second >= last_was;
        last_was = was->second + run.cells.size();
        if (was->second != at) shifts.push_back({list.cells.data() + was->second, list.cells.data() + at, run.cells.size(), &run});
        // The same run again later in the list finds its old place taken.
        placed.erase(was);
      }
      list.ids[k] = id;
      list.counts[k] = run.cells.size();
      at += run.cells.size();
    }
    if (!in_order) {
      // Runs taken out of order: copied from where they were read, as any new run.
      for (std::size_t i = shifts_before; i < shifts.size(); ++i) copies.emplace_back(shifts[i].run, shifts[i].to);
      shifts.resize(shifts_before);
    }
    first_run += n;
  }
  for (const Shift& shift : shifts) {
    if (shift.to < shift.from) std::move(shift.from, shift.from + shift.count, shift.to);
  }
  for (auto it = shifts.rbegin(); it != shifts.rend(); ++it) {
    if (it->to > it->from) std::move_backward(it->from, it->from + it->count, it->to + it->count);
  }
  in_shares(copies.size(), [&](std::size_t c) {
    const auto [run, to] = copies[c];
    std::copy(run->cells.begin(), run->cells.end(), to);
  });
  for (std::size_t g = 0; g < groups.size(); ++g) workbook->sheets[groups[g].sheet].cells = std::move(made[g].cells);
  lists_taken.clear();
  return true;
}

bool KeptRecalculations::hold(std::string_view sender, const InflatedText& args, std::function<void()> started) {
  try {
    if (sender.empty()) return false;
    return on_lane(sender, false, [&] { return hold_here(sender, args, std::move(started)); });
  } catch (const std::exception&) {
    return false;
  }
}

bool KeptRecalculations::hold_here(std::string_view sender, const InflatedText& args, std::function<void()> started) {
  try {
    Reading reading(*senders_);
    reading.started = std::move(started);
    if (!read(sender, args, reading)) return false;
    // A workbook new to this sender is recalculated once, its answer unused: the engine's first run
    // over it took three to four times a warm one, which the first edit paid. Not while an edit
    // waits for this reading, and given up once one comes: it would wait for both runs. (A body
    // held meanwhile leaves it running: the edit after that body wants it.)
    bool warmed = false;
    if (reading.all_new && !reading.awaited) {
      velmora_formula::engine::recalculate_workbook_unless(*reading.workbook, reading.awaited);
      warmed = true;
    }
    auto& sheets = reading.workbook->sheets;
    std::size_t first_run = 0;
    for (std::size_t g = 0; g < reading.groups.size(); ++g) {
      std::vector<CellEntry>& cells = sheets[reading.groups[g].sheet].cells;
      if (warmed && !put_back(cells, reading.groups[g], reading.runs, first_run)) {
        // Cells added or moved: the next argument makes its lists anew.
        reading.made.clear();
        break;
      }
      reading.made[g].cells = std::move(cells);
      first_run += reading.groups[g].runs.size();
    }
    keep(sender, reading);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

KeptAnswer KeptRecalculations::answer_kept(std::string_view sender, const InflatedText& args, std::string& out) {
  Reading reading(*senders_);
  reading.answers = true;
  if (!read(sender, args, reading)) return KeptAnswer::none;
  const std::vector<Group>& groups = reading.groups;
  std::vector<std::shared_ptr<const Run>>& runs = reading.runs;
  std::vector<List>& made = reading.made;

  velmora_model::ipc::FormulaRecalcResult result = commands::recalculated(std::move(*reading.workbook));

  // The lists written against the runs; the rest of the answer written with those lists empty
  // and each put in its place.
  const std::size_t original = out.size();
  std::vector<std::string> written(groups.size());
  bool lined_up = true;
  std::size_t first_run = 0;
  for (std::size_t g = 0; g < groups.size() && lined_up; ++g) {
    lined_up = in_line(result.workbook.sheets[groups[g].sheet].cells, groups[g], runs, first_run);
    first_run += groups[g].runs.size();
  }
  first_run = 0;
  for (std::size_t g = 0; g < groups.size() && lined_up; ++g) {
    written[g].push_back('[');
    std::vector<CellEntry>& cells = result.workbook.sheets[groups[g].sheet].cells;
    write_against(cells, groups[g], runs, first_run, args, written[g]);
    made[g].cells = std::move(cells);
    cells = {};
    first_run += groups[g].runs.size();
  }
  KeptAnswer form = KeptAnswer::against_body;
  if (!lined_up) {
    made.clear();
    args.complete();
    form = whole_answer(result, args.text(), out);
  } else {
    std::string rest;
    velmora_json::Writer w(rest);
    velmora_json::write_json(w, result);
    const ArgumentLists answered = scan_argument_lists(rest);
    std::size_t from = 0;
    for (std::size_t g = 0; g < groups.size() && answered.ok; ++g) {
      const std::size_t sheet = groups[g].sheet;
      if (sheet >= answered.sheets.size() || answered.sheets[sheet].count != 0) {
        out.resize(original);
        return KeptAnswer::none;
      }
      const std::size_t at = answered.sheets[sheet].at;
      out.append(rest, from, at - 1 - from);
      out.append(written[g]);
      from = at;
    }
    if (!answered.ok) {
      out.resize(original);
      return KeptAnswer::none;
    }
    out.append(rest, from);
  }

  keep(sender, reading);
  return form;
}

void KeptRecalculations::keep(std::string_view sender, Reading& reading) {
  std::vector<std::shared_ptr<const Run>>& runs = reading.runs;
  const std::vector<const NamedPlace*>& places = reading.places;
  std::unordered_map<std::uint64_t, std::shared_ptr<const Run>> now;
  std::size_t bytes = 0;
  for (std::size_t k = 0; k < runs.size(); ++k) {
    if (now.emplace(places[k]->id, runs[k]).second) bytes += runs[k]->bytes;
  }
  for (const List& list : reading.made) bytes += list.cells.capacity() * sizeof(CellEntry);
  runs.clear();
  std::lock_guard lock(senders_->mutex);
  Held& mine = senders_->held[std::string(sender)];
  mine.runs = std::move(now);
  mine.lists = std::move(reading.made);
  mine.bytes = bytes;
  mine.used = ++senders_->clock;
  std::size_t total = 0;
  for (const auto& [name, held] : senders_->held) total += held.bytes;
  while (total > most_held_ && !senders_->held.empty()) {
    auto oldest = std::min_element(senders_->held.begin(), senders_->held.end(),
                                   [](const auto& a, const auto& b) { return a.second.used < b.second.used; });
    total -= oldest->second.bytes;
    senders_->held.erase(oldest);
  }
}

void KeptRecalculations::forget(std::string_view sender) {
  std::lock_guard lock(senders_->mutex);
  senders_->held.erase(std::string(sender));
  if (auto lane = senders_->lanes.find(std::string(sender)); lane != senders_->lanes.end()) {
    lane->second->stop();
    senders_->lanes.erase(lane);
  }
}

std::size_t KeptRecalculations::held_bytes() const {
  std::lock_guard lock(senders_->mutex);
  std::size_t total = 0;
  for (const auto& [name, held] : senders_->held) total += held.bytes;
  return total;
}

}  // namespace velmora_lib
