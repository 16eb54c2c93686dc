/*
 * Runs the openssl program on a PKCS#12 file and picks the certificate subject out of what it
 * prints. The password goes in through one pipe while a single poll loop drains the child's output
 * and errors, so neither side can block the other. One deadline covers both the streams and the
 * wait for the child's exit. The descriptors belong to a Pipes object, and a descriptor of -1
 * means closed throughout.
 */
#include "openssl_subject.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>

#include "velmora/json/utf8.h"
#include "velmora/json/whitespace.h"
#include "velmora/pdf/sign/sign.h"

extern char** environ;

namespace velmora_pdf::sign::detail {
namespace {

using Clock = std::chrono::steady_clock;

// Certificate output beyond this is drained but not kept.
constexpr std::size_t kMaxOutput = 1 << 20;

std::string system_message(int error) { return std::error_code(error, std::generic_category()).message(); }

// Resetting to -1 makes a second close harmless and tells the poll loop that this stream is
// finished.
void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

struct Pipes {
  int fds[3][2] = {{-1, -1}, {-1, -1}, {-1, -1}};
  ~Pipes() {
    for (auto& pair : fds) {
      close_fd(pair[0]);
      close_fd(pair[1]);
    }
  }
};

// A write to a pipe whose reader has gone raises SIGPIPE in the writing thread; it is held back
// here and taken away afterwards, so the process-wide disposition stays untouched.
class SigpipeBlock {
 public:
  SigpipeBlock() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    // A SIGPIPE pending before the block is not ours, so the destructor must leave it pending.
    was_pending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
  }
  ~SigpipeBlock() {
    sigset_t pending;
    sigpending(&pending);
    if (!was_pending_ && sigismember(&pending, SIGPIPE) == 1) {
      timespec zero{0, 0};
      // The signal is consumed while still blocked; restoring the mask first would deliver it. The
      // zero timeout keeps this from waiting.
      while (sigtimedwait(&pipe_, nullptr, &zero) < 0 && errno == EINTR) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }

 private:
  sigset_t pipe_;
  sigset_t old_;
  bool was_pending_ = false;
};

// Clamped to 0..1000 so the value fits an int: with 2500 ms left it gives 1000, and the caller
// loops to check the deadline again.
int remaining_ms(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 1000));
}

// Reads what is there; false at the end of the stream or on an error.
bool drain(int fd, std::string* keep) {
  char buffer[8192];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      // Past the cap the reading goes on without keeping, or the child would block on a full pipe.
      if (keep && keep->size() < kMaxOutput)
        keep->append(buffer, std::min<std::size_t>(n, kMaxOutput - keep->size()));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
}

std::string timeout_text(std::chrono::milliseconds timeout) {
  // Rounds up to whole seconds: 1500 ms gives (1500 + 999) / 1000 = 2, and 1000 ms gives 1.
  long long seconds = (timeout.count() + 999) / 1000;
  return "OpenSSL did not finish within " + std::to_string(seconds) +
         (seconds == 1 ? " second" : " seconds");
}

}  // namespace

std::string subject_from_output(std::string_view output) {
  std::string text;
  velmora_json::utf8::append_lossy(text, output);
  constexpr std::string_view kSubject = "subject=";
  std::string_view rest = text;
  while (true) {
    std::size_t lf = rest.find('\n');
    // Without a line feed, lf is npos and substr takes all that is left, so an unterminated last
    // line is examined too.
    std::string_view line = rest.substr(0, lf);
    if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string_view trimmed = velmora_json::trim_unicode_whitespace_start(line);
    if (trimmed.starts_with(kSubject)) {
      while (trimmed.starts_with(kSubject)) trimmed.remove_prefix(kSubject.size());
      // A line with nothing after "subject=" gives an empty string, not the default subject.
      return std::string(trimmed);
    }
    if (lf == std::string_view::npos) break;
    rest.remove_prefix(lf + 1);
  }
  return std::string(kDefaultSubject);
}

PdfResult<std::string> read_pkcs12_subject(const std::string& path, std::string_view password,
                                           std::chrono::milliseconds timeout) {
  Pipes pipes;
  for (auto& pair : pipes.fds) {
    // Close-on-exec leaves the child only the copies on 0, 1 and 2. If it inherited the write end
    // of its own input, it would never see that input end.
    if (::pipe2(pair, O_CLOEXEC) != 0) return PdfError::signing(system_message(errno));
  }
  // References into the array, so closing through these names also stops the Pipes destructor from
  // closing the same number again.
  int& child_in = pipes.fds[0][0];
  int& to_child = pipes.fds[0][1];
  int& from_out = pipes.fds[1][0];
  int& child_out = pipes.fds[1][1];
  int& from_err = pipes.fds[2][0];
  int& child_err = pipes.fds[2][1];

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, child_in, 0);
  posix_spawn_file_actions_adddup2(&actions, child_out, 1);
  posix_spawn_file_actions_adddup2(&actions, child_err, 2);
  std::string in_arg = path;
  const char* argv[] = {"openssl", "pkcs12", "-in", in_arg.c_str(), "-nokeys", "-clcerts",
                        "-passin", "stdin", nullptr};
  pid_t pid = -1;
  // The error number is the return value here, not errno.
  int spawned = ::posix_spawnp(&pid, "openssl", &actions, nullptr, const_cast<char* const*>(argv),
                               environ);
  posix_spawn_file_actions_destroy(&actions);
  // While the parent held the write ends, its reads would never reach the end of the stream.
  close_fd(child_in);
  close_fd(child_out);
  close_fd(child_err);
  if (spawned != 0) return PdfError::signing("OpenSSL unavailable: " + system_message(spawned));

  for (int fd : {to_child, from_out, from_err}) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  std::string line(password);
  line.push_back('\n');
  std::size_t written = 0;
  std::string output;
  const Clock::time_point deadline = Clock::now() + timeout;
  bool timed_out = false;
  {
    SigpipeBlock block;
    while (from_out >= 0 || from_err >= 0) {
      pollfd polls[3];
      nfds_t count = 0;
      if (to_child >= 0) polls[count++] = {to_child, POLLOUT, 0};
      if (from_out >= 0) polls[count++] = {from_out, POLLIN, 0};
      if (from_err >= 0) polls[count++] = {from_err, POLLIN, 0};
      // Checked on every round, so a child that keeps printing cannot put off the deadline.
      if (Clock::now() >= deadline) {
        timed_out = true;
        break;
      }
      int ready = ::poll(polls, count, remaining_ms(deadline));
      if (ready < 0 && errno != EINTR) break;
      if (ready <= 0) continue;
      for (nfds_t i = 0; i < count; ++i) {
        // Hang-ups and errors also set revents; the read or write below then reports them.
        if (polls[i].revents == 0) continue;
        if (polls[i].fd == to_child) {
          ssize_t n = ::write(to_child, line.data() + written, line.size() - written);
          if (n > 0) written += static_cast<std::size_t>(n);
          // A child that stopped reading (or never will) gets its input closed; that is all.
          if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == line.size()) close_fd(to_child);
        } else if (polls[i].fd == from_out) {
          if (!drain(from_out, &output)) close_fd(from_out);
        } else if (!drain(from_err, nullptr)) {
          close_fd(from_err);
        }
      }
    }
  }
  close_fd(to_child);
  close_fd(from_out);
  close_fd(from_err);

  // The streams may end before the program does; it still gets only the time left.
  bool killed = timed_out;
  if (killed) ::kill(pid, SIGKILL);
  int status = 0;
  for (;;) {
    pid_t done = ::waitpid(pid, &status, killed ? 0 : WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return PdfError::signing(system_message(errno));
    if (Clock::now() >= deadline) {
      ::kill(pid, SIGKILL);
      killed = timed_out = true;
      continue;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Tested before the exit status, since a killed child would otherwise be reported as a wrong
  // password.
  if (timed_out) return PdfError::signing(timeout_text(timeout));
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return PdfError::signing("Could not unlock PKCS#12 certificate (check file and password)");
  return subject_from_output(output);
}

}  // namespace velmora_pdf::sign::detail
