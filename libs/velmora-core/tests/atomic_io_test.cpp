#include "velmora/core/atomic_io.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "temp_dir.h"

namespace velmora_core::atomic_io {
namespace {

namespace fs = std::filesystem;
using velmora_core::testing::TempDir;
using velmora_core::testing::read_file;
using velmora_core::testing::write_file;

std::vector<std::string> part_files(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    if (name.size() > 13 && name.ends_with(".velmora.part")) out.push_back(name);
  }
  return out;
}

TEST(AtomicWrite, CreatesMissingFoldersAndReturnsLength) {
  TempDir dir;
  fs::path target = dir.path() / "a" / "b" / "doc.txt";
  auto written = atomic_write(target, "hello");
  ASSERT_TRUE(written.ok()) << written.error().message();
  EXPECT_EQ(written.value(), 5u);
  EXPECT_EQ(read_file(target), "hello");
  EXPECT_TRUE(part_files(target.parent_path()).empty());
}

TEST(AtomicWrite, EmptyContentReplacesWithEmptyFile) {
  TempDir dir;
  fs::path target = dir.path() / "doc.txt";
  write_file(target, "old content");
  auto written = atomic_write(target, "");
  ASSERT_TRUE(written.ok());
  EXPECT_EQ(written.value(), 0u);
  EXPECT_EQ(read_file(target), "");
}

TEST(AtomicWrite, KeepsPermissionBitsOfExistingFile) {
  TempDir dir;
  fs::path target = dir.path() / "private.json";
  write_file(target, "old");
  ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
  ASSERT_TRUE(atomic_write(target, "new").ok());
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST(AtomicWrite, WritesThroughSymbolicLink) {
  TempDir dir;
  fs::create_directories(dir.path() / "real");
  fs::path real = dir.path() / "real" / "settings.json";
  write_file(real, "old");
  fs::path link = dir.path() / "settings.json";
  fs::create_symlink("real/settings.json", link);
  ASSERT_TRUE(atomic_write(link, "new").ok());
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
  EXPECT_EQ(read_file(real), "new");
  EXPECT_TRUE(part_files(dir.path()).empty());
  EXPECT_TRUE(part_files(dir.path() / "real").empty());
}

TEST(AtomicWrite, FailedRenameLeavesTargetAndNoTemporaryFile) {
  TempDir dir;
  fs::path target = dir.path() / "folder";
  fs::create_directories(target / "inside");
  auto written = atomic_write(target, "content");
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error().kind(), CoreError::Kind::Io);
  EXPECT_TRUE(written.error().message().starts_with("I/O error: ")) << written.error().message();
  EXPECT_TRUE(fs::is_directory(target / "inside"));
  EXPECT_TRUE(part_files(dir.path()).empty());
}

// A write that fails half-way (here: the file-size limit) must leave the old file and no
// temporary file. Runs in a child so the limit does not touch the test process.
TEST(AtomicWrite, FailedWriteKeepsOldFileAndRemovesTemporary) {
  TempDir dir;
  fs::path target = dir.path() / "doc.txt";
  write_file(target, "old");
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    auto r = atomic_write(target, std::string(1 << 20, 'x'));
    bool io_error = !r.ok() && r.error().message().starts_with("I/O error: ");
    ::_exit(io_error ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(read_file(target), "old");
  EXPECT_TRUE(part_files(dir.path()).empty());
}

TEST(AtomicWrite, FolderInTheWayOfParentFails) {
  TempDir dir;
  write_file(dir.path() / "file", "x");
  auto written = atomic_write(dir.path() / "file" / "doc.txt", "new");
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(read_file(dir.path() / "file"), "x");
}

TEST(TemporaryName, UsesFinalComponentOrDocument) {
  EXPECT_EQ(temporary_name("/x/report.docx", "U"), ".report.docx.U.velmora.part");
  EXPECT_EQ(temporary_name(std::string("/x/bad\xff.txt"), "U"), ".document.U.velmora.part");
  EXPECT_EQ(temporary_name("/x/", "U"), ".document.U.velmora.part");
}

TEST(AtomicWrite, ConcurrentWritersLeaveOneWholeContent) {
  TempDir dir;
  fs::path target = dir.path() / "shared.bin";
  std::string a(1 << 20, 'a'), b(1 << 20, 'b');
  std::thread ta([&] { for (int i = 0; i < 5; ++i) ASSERT_TRUE(atomic_write(target, a).ok()); });
  std::thread tb([&] { for (int i = 0; i < 5; ++i) ASSERT_TRUE(atomic_write(target, b).ok()); });
  ta.join();
  tb.join();
  std::string got = read_file(target);
  EXPECT_TRUE(got == a || got == b);
  EXPECT_TRUE(part_files(dir.path()).empty());
}

// A process killed at a random moment of a large save must leave the old file or the new
// one, never a mixture or a truncated file.
TEST(AtomicWrite, KilledWriterLeavesOldOrNewFile) {
  TempDir dir;
  fs::path target = dir.path() / "big.bin";
  const std::string old_content(8 << 20, 'o');
  const std::string new_content(48 << 20, 'n');
  std::mt19937 rng(1234);
  for (int round = 0; round < 6; ++round) {
    write_file(target, old_content);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      auto r = atomic_write(target, new_content);
      ::_exit(r.ok() ? 0 : 1);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 150000));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    std::string got = read_file(target);
    EXPECT_TRUE(got == old_content || got == new_content)
        << "round " << round << ": " << got.size() << " bytes";
  }
}

}  // namespace
}  // namespace velmora_core::atomic_io
