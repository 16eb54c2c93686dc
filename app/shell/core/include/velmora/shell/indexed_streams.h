#pragma once
// A large argument sent as zlib streams behind an index of their sizes, shared by the shell's page
// scheme and the test host: a worker deflates each run of the argument once, when it is made, and the
// host inflates the streams on several threads, each straight into its place in the text.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace velmora_lib {

struct FreeBytes {
  void operator()(char* bytes) const;
};

// The argument's text, in memory that only the inflating threads have written to.
struct InflatedText {
  std::unique_ptr<char[], FreeBytes> bytes;
  std::size_t size = 0;
  // Why the body was refused; empty when it inflated.
  std::string error;

  std::string_view text() const { return {bytes.get(), size}; }
};

// `body`: one line of decimal size pairs "packed inflated", separated by single spaces, then the
// streams one after another, each exactly `packed` bytes that inflate to exactly `inflated` bytes.
// An index that does not read or does not cover the streams exactly fails with "the request body does
// not inflate: its index of streams does not read"; a stream that is not zlib, is cut short, is
// followed by other bytes in its place or inflates to another size with "the request body does not
// inflate".
// `threads` 0 lets the size of the text decide how many threads inflate it.
InflatedText inflate_indexed_streams(std::string_view body, std::size_t threads = 0);

}  // namespace velmora_lib
