// velmora-cli: runs one back-end command through the same dispatcher as the desktop shell.
//
//   velmora-cli invoke NAME [ARGS_JSON]
//
// The arguments come from the second operand, else from standard input when it is not a
// terminal, else "{}". The reply JSON goes to standard output (exit 0), a failure message
// to standard error (exit 1). Usage errors exit 2.
#include <unistd.h>

#include <future>
#include <iostream>
#include <iterator>
#include <string>

#include "velmora/commands/dispatcher.h"
#include "velmora/core/process_memory.h"

namespace {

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
    // Read in blocks: a document of megabytes should not cost a character-wise copy.
    char block[1 << 16];
    for (ssize_t n; (n = ::read(STDIN_FILENO, block, sizeof block)) > 0;) args.append(block, static_cast<std::size_t>(n));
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
