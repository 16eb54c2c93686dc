// velmora-cli: runs one back-end command through the same dispatcher as the desktop shell.
//
//   velmora-cli invoke NAME [ARGS_JSON]
//
// The arguments come from the second operand, else from standard input when it is not a
// terminal, else "{}". The reply JSON goes to standard output (exit 0), a failure message
// to standard error (exit 1). Usage errors exit 2.
#include <sys/stat.h>
#include <unistd.h>

#include <future>
#include <iostream>
#include <iterator>
#include <string>

#include "velmora/commands/dispatcher.h"
#include "velmora/core/process_memory.h"

namespace {

// Standard input whole. A file redirected in is read into a buffer of its size at once: fresh
// pages are slow to fault in, and growing a buffer of megabytes touches each twice.
std::string read_stdin() {
  std::string text;
  struct stat st {};
  if (::fstat(STDIN_FILENO, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    text.resize(static_cast<std::size_t>(st.st_size));
    std::size_t have = 0;
    for (ssize_t n; have < text.size() && (n = ::read(STDIN_FILENO, text.data() + have, text.size() - have)) > 0;) {
      have += static_cast<std::size_t>(n);
    }
    text.resize(have);
  }
  // A pipe, or a file that grew while it was read.
  char block[1 << 16];
  for (ssize_t n; (n = ::read(STDIN_FILENO, block, sizeof block)) > 0;) text.append(block, static_cast<std::size_t>(n));
  return text;
}

int usage() {
  std::cerr << "usage: velmora-cli invoke NAME [ARGS_JSON]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  velmora_core::keep_freed_memory_for_reuse();
  if (argc < 3 || argc > 4 || std::string(argv[1]) != "invoke") return usage();
  const std::string name = argv[2];
  std::string args;
  if (argc == 4) {
    args = argv[3];
  } else if (!::isatty(STDIN_FILENO)) {
    args = read_stdin();
  }
  if (args.find_first_not_of(" \t\r\n") == std::string::npos) args = "{}";

  std::promise<velmora_lib::commands::CommandReply> promise;
  auto answer = promise.get_future();
  velmora_lib::commands::invoke_command(name, args, [&promise](velmora_lib::commands::CommandReply reply) {
    promise.set_value(std::move(reply));
  });
  auto reply = answer.get();
  if (reply.ok) {
    std::cout << reply.text << '\n';
    return 0;
  }
  std::cerr << reply.text << '\n';
  return 1;
}
