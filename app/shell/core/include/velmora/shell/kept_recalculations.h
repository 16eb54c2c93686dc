#pragma once
// A sender's recalculations answered from what its earlier arguments left parsed. Each run of
// cell entries a body names (indexed_streams.h) is read into cells once and kept under its id for
// as long as the sender's arguments name it; a later argument only reads its new runs and the
// few bytes around them, and the answer is written against the argument from the cells whose
// value the recalculation changed instead of from the whole workbook's text. The answer is the
// same text recalculate_workbook_cmd's answer written against its argument gives
// (answer_against_body.h).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "velmora/shell/indexed_streams.h"
#include "velmora/shell/kept_arguments.h"

namespace velmora_lib {

// How an answer came out.
enum class KeptAnswer {
  // Not answered: the caller runs the command as ever (a body without a sender, an argument not
  // made of named runs in its cell lists, a run or the rest that does not read as the command
  // reads it: the command's own path then gives its message).
  none,
  // The whole answer, as the command writes it (not to be written against the argument).
  whole,
  // The answer written against the argument.
  against_body,
};

class KeptRecalculations {
 public:
  // Past this many bytes of cells kept in all, the senders heard from longest ago are let go.
  explicit KeptRecalculations(std::size_t most_held = KeptArguments::kMostHeld);
  ~KeptRecalculations();

  // recalculate_workbook_cmd run over `args`, the argument `sender` sent (as KeptArguments::take
  // gave it), its answer appended to `out`; `out` is left as it was with none.
  KeptAnswer answer(std::string_view sender, const InflatedText& args, std::string& out);
  // What answer would read of `args` read and kept as if it had answered it, with no answer written:
  // the body a sender sends ahead of its first edit. A workbook new to the sender is recalculated
  // once meanwhile, so that the edit finds the engine warm; an argument of the sender's that comes
  // first ends that run, instead of waiting for it. False when nothing was kept (what was
  // kept before then stays). `started`, when given, is told once the argument's reading has begun,
  // from when a recalculation of the sender's waits for it.
  bool hold(std::string_view sender, const InflatedText& args, std::function<void()> started = {});
  // Lets go of what `sender`'s arguments left.
  void forget(std::string_view sender);
  // About how many bytes the kept cells take.
  std::size_t held_bytes() const;
  // How many runs were read from text so far, the others having been kept.
  std::size_t runs_read() const { return runs_read_; }

  struct Run;

 private:
  struct List;
  struct Held;
  struct Lane;
  struct Senders;

  struct Reading;

  // Lanes beyond this many let the least recently used go.
  static constexpr std::size_t kMostLanes = 8;

  // `sender`'s lane, made when it has none; `answers`: an answer is about to be given to it.
  std::shared_ptr<Lane> lane_of(std::string_view sender, bool answers);
  // work() run on `sender`'s lane, waited for.
  template <typename Work>
  auto on_lane(std::string_view sender, bool answers, Work&& work) -> decltype(work());
  bool hold_here(std::string_view sender, const InflatedText& args, std::function<void()> started);

  KeptAnswer answer_kept(std::string_view sender, const InflatedText& args, std::string& out);
  // The workbook `args` stands for, its runs' cells from what was kept or read now and its lists
  // made; false when the command's own path is to read it.
  bool read(std::string_view sender, const InflatedText& args, Reading& reading);
  // The runs and lists of an argument read, kept as `sender`'s in place of its last.
  void keep(std::string_view sender, Reading& reading);

  const std::size_t most_held_;
  const std::unique_ptr<Senders> senders_;
  std::atomic<std::size_t> runs_read_ = 0;
};

}  // namespace velmora_lib
