#pragma once
// A large argument sent as zlib streams behind an index of their sizes, shared by the shell's page
// scheme and the test host: a worker deflates each run of the argument once, when it is made, and the
// host inflates the streams on several threads, each straight into its place in the text. A run the
// host already holds from the sender's last argument is referred to by its name instead of sent
// again, and copied from there.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmora_lib {

struct FreeBytes {
  void operator()(char* bytes) const;
};

// Where a named stream lies in the text. A sender names each run by a number that never stands for
// another text, so a later argument may refer to it.
struct NamedPlace {
  std::uint64_t id;
  std::size_t at;
  std::size_t size;
  // Referred to ("=id"): copied from the sender's last argument, not sent in this body.
  bool referred = false;
  // Where a stream referred to lies in that argument.
  std::size_t held_at = 0;
};

struct HeldCopies;

// The argument's text, in memory that only the inflating threads have written to.
struct InflatedText {
  std::unique_ptr<char[], FreeBytes> bytes;
  std::size_t size = 0;
  // How many bytes `bytes` has room for.
  std::size_t capacity = 0;
  // Why the body was refused; empty when it inflated.
  std::string error;
  // Refused because it refers to a stream not held: not a bad body, its sender should send it whole.
  bool resend = false;
  // The named streams, by id.
  std::vector<NamedPlace> named;
  // The streams referred to that are still to be copied in from the argument held (a text inflated
  // with its copies put off); null once there are none.
  std::shared_ptr<HeldCopies> put_off;

  // The whole text: of a text whose copies were put off, only once `complete` returned.
  std::string_view text() const { return {bytes.get(), size}; }
  // The place of the stream named `id`; null when there is none.
  const NamedPlace* find(std::uint64_t id) const;
  // The text of the named stream `place`, wherever it lies now: a stream referred to may still lie in
  // the argument held, which `pin` then keeps until the caller lets go of it.
  std::string_view stream_text(const NamedPlace& place, std::shared_ptr<const void>& pin) const;
  // Copies in the streams whose copies were put off, then lets go of the argument held; a call while
  // another makes them waits for it. Nothing to do for a text inflated whole.
  void complete() const;
};

// The answer's mark ("X-Velmora-Encoding") for a body that referred to streams the host does not hold.
inline constexpr std::string_view kResendMark = "resend";
inline constexpr std::string_view kResendMessage =
    "the request body refers to streams the host does not hold: send it whole";

// `body`: one index line, its entries separated by single spaces, then the streams one after another.
// An entry is "packed inflated" (a stream of exactly `packed` bytes that inflate to exactly
// `inflated`), "#id packed inflated" (the same, named `id`), "=id" (the stream named `id` in `held`,
// no bytes in the body; also named `id` in the answer) or "~id of first count" (entries `first` to
// `first + count` of the stream named `of` in `held`, read as JSON values with commas between,
// named `id`: what is left of a run an edit cut up need not be sent again).
// An index that does not read or does not cover the streams exactly fails with "the request body does
// not inflate: its index of streams does not read"; a stream that is not zlib, is cut short, is
// followed by other bytes in its place or inflates to another size with "the request body does not
// inflate" (also out of memory); a reference to a stream `held` does not have (or without `held`)
// sets `resend`, as do entries its stream does not have.
// `threads` 0 lets the size of the text decide how many threads inflate it. `spare`: memory of a text
// no longer read, taken for this one when it has room enough (its pages are the process's already,
// where fresh ones would each cost a fault).
InflatedText inflate_indexed_streams(std::string_view body, std::size_t threads = 0,
                                     const InflatedText* held = nullptr, InflatedText* spare = nullptr);
// The same with the streams referred to not copied yet: they are read where they lie in `held`
// (stream_text) until `complete` copies them in. A recalculation answered from its runs never needs
// the whole text, and the copy of a whole workbook (100 MB at a million cells) is then made after the
// answer instead of before it.
InflatedText inflate_indexed_streams_putting_off(std::string_view body, std::size_t threads,
                                                 std::shared_ptr<const InflatedText> held, InflatedText* spare);

// Memory for a text of up to `size` bytes with every page already faulted in, to be given as a later
// text's `spare`; no memory (`bytes` null) when it cannot be had.
InflatedText faulted_room(std::size_t size);

}  // namespace velmora_lib
