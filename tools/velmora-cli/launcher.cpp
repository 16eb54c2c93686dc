// velmora-cli: the command line's front program. It answers `invoke save_document_cmd` for a
// workbook saved as xlsx itself, reading the argument straight into the file's parts (see
// velmora/commands/streamed_save.h); every other call, and every save that way does not take,
// runs in velmora-cli-full beside it (main.cpp), the whole dispatcher, with the same operands
// and standard input. Holding only the code of that one save, this program starts in a
// fraction of the whole one's time and memory. Replies, messages and exit codes are the
// whole program's.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <string_view>

#include "cli_input.h"
#include "velmora/commands/streamed_save.h"
#include "velmora/core/process_memory.h"

using velmora_cli::write_all;

namespace {

using velmora_lib::commands::CommandReply;
using velmora_lib::commands::HeldArgs;

constexpr std::string_view kFullProgram = "velmora-cli-full";

int answer(CommandReply reply) {
  reply.text.push_back('\n');
  write_all(reply.ok ? STDOUT_FILENO : STDERR_FILENO, reply.text);
  return reply.ok ? 0 : 1;
}

// The text read from a pipe becomes standard input again, for the whole program to read.
bool hand_back(std::string_view text) {
  const int fd = ::memfd_create("velmora-cli-args", 0);
  if (fd < 0) return false;
  const bool ok = write_all(fd, text) && ::lseek(fd, 0, SEEK_SET) == 0 && ::dup2(fd, STDIN_FILENO) == STDIN_FILENO;
  ::close(fd);
  return ok;
}

// velmora-cli-full in this program's folder, in place of this process.
int run_full(char** argv) {
  char self[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  std::string path = n > 0 ? std::string(self, static_cast<std::size_t>(n)) : std::string(argv[0]);
  path.erase(path.find_last_of('/') + 1);
  path.append(kFullProgram);
  // The whole program would restart itself for a heap in huge pages: it starts with it instead.
  velmora_core::hand_on_huge_page_heap();
  ::execv(path.c_str(), argv);
  const std::string message = "velmora-cli: cannot run " + path + ": " + std::strerror(errno) + "\n";
  write_all(STDERR_FILENO, message);
  return 127;
}

bool blank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4 || std::string_view(argv[1]) != "invoke" || std::string_view(argv[2]) != "save_document_cmd") {
    return run_full(argv);
  }
  HeldArgs args;
  bool from_stdin = false;
  if (argc == 4) {
    args.text = argv[3];
  } else if (!::isatty(STDIN_FILENO)) {
    args = velmora_cli::read_stdin();
    from_stdin = true;
  }
  // Whatever fails here is the whole program's to answer, as it would have from the start.
  const std::string_view text = args.text;
  try {
    if (!blank(text)) {
      if (auto reply = velmora_lib::commands::save_document_streamed(args)) return answer(std::move(*reply));
    }
  } catch (...) {
  }
  if (from_stdin && !args.refaultable && !hand_back(text)) {
    write_all(STDERR_FILENO, "velmora-cli: cannot hand the arguments on\n");
    return 127;
  }
  return run_full(argv);
}
