/*
 * Drives the log through real files in temporary folders: entries are appended, then checked as
 * raw text, by file size, or by reading them back newest first. Rotation is set off by filling
 * velmora.log up to the limit before an append, which renames the numbered files upwards. The last
 * test changes environment variables, which the whole process shares, and puts them back at its
 * end.
 */
#include "velmora/core/logger.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <regex>
#include <set>
#include <thread>

#include "temp_dir.h"

namespace velmora_core::logger {
namespace {

namespace fs = std::filesystem;
using velmora_core::testing::read_file;
using velmora_core::testing::TempDir;
using velmora_core::testing::write_file;

// A final line feed adds no empty last line: "a\n" gives one line, while "a\n\nb" gives three, the
// middle one empty.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The result carries no line feed, so callers add one wherever another line follows.
std::string entry_line(const std::string& message) {
  return log_line({"2026-01-01T00:00:00+00:00", "INFO", "io", message});
}

TEST(AppendLog, CreatesFolderAndWritesOneCompactLine) {
  TempDir dir;
  fs::path logs = dir.path() / "a" / "logs";
  append_log(logs, "info", "io", "Opened \"x\".docx (Docx)\n");
  std::string text = read_file(logs / "velmora.log");
  // The quotes and the line feed of the message must arrive escaped, which keeps the entry on one
  // physical line. The fraction of a second may have no digits or 3, 6 or 9, and the offset must
  // be +00:00.
  static const std::regex kLine(
      R"(\{"timestamp":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{3}|\.\d{6}|\.\d{9})?\+00:00","level":"INFO","module":"io","message":"Opened \\"x\\"\.docx \(Docx\)\\n"\}\n)");
  EXPECT_TRUE(std::regex_match(text, kLine)) << text;
}

TEST(AppendLog, UpperCasesLevelKeepsModuleAndMasksMessage) {
  TempDir dir;
  append_log(dir.path(), "warnß", "Pdf-Sign", "password=hunter2");
  auto entries = read_recent_logs(dir.path(), 10);
  ASSERT_EQ(entries.size(), 1u);
  // The upper-casing covers more than ASCII: one ß becomes two letters, SS. The module name keeps
  // its case.
  EXPECT_EQ(entries[0].level, "WARNSS");
  EXPECT_EQ(entries[0].module, "Pdf-Sign");
  EXPECT_EQ(entries[0].message, "password=[REDACTED]");
}

TEST(AppendLog, RotatesAtExactlyTwoMebibytes) {
  struct Case {
    std::uintmax_t size;
    bool rotates;
  };
  // The size is measured before the new line goes in. A file one byte below the limit therefore
  // takes the line and ends up above the limit, while a file exactly at the limit is moved away
  // first.
  for (Case c : {Case{kRotateBytes - 1, false}, Case{kRotateBytes, true}}) {
    TempDir dir;
    write_file(dir.path() / "velmora.log", std::string(c.size, 'x'));
    append_log(dir.path(), "INFO", "app", "next");
    EXPECT_EQ(fs::exists(dir.path() / "velmora.1.log"), c.rotates) << c.size;
    if (c.rotates) {
      EXPECT_EQ(fs::file_size(dir.path() / "velmora.1.log"), c.size);
      EXPECT_EQ(lines_of(read_file(dir.path() / "velmora.log")).size(), 1u);
    } else {
      EXPECT_GT(fs::file_size(dir.path() / "velmora.log"), kRotateBytes);
    }
  }
}

TEST(AppendLog, RotationShiftsFilesAndDropsTheOldest) {
  TempDir dir;
  write_file(dir.path() / "velmora.log", std::string(kRotateBytes, 'c'));
  // Each file's content names its first number, so the check after the shift can tell where it
  // came from: velmora.3.log must then hold "file2". The content "file5" has no place left and
  // must be gone, not moved to number 6.
  for (int n = 1; n <= 5; ++n) write_file(dir.path() / ("velmora." + std::to_string(n) + ".log"), "file" + std::to_string(n));
  append_log(dir.path(), "INFO", "app", "fresh");
  EXPECT_EQ(fs::file_size(dir.path() / "velmora.1.log"), kRotateBytes);
  for (int n = 2; n <= 5; ++n)
    EXPECT_EQ(read_file(dir.path() / ("velmora." + std::to_string(n) + ".log")), "file" + std::to_string(n - 1));
  EXPECT_FALSE(fs::exists(dir.path() / "velmora.6.log"));
  auto entries = read_recent_logs(dir.path(), 10);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].message, "fresh");
}

TEST(AppendLog, RotationWithAGapLeavesTheGap) {
  TempDir dir;
  write_file(dir.path() / "velmora.log", std::string(kRotateBytes, 'c'));
  write_file(dir.path() / "velmora.2.log", "two");
  append_log(dir.path(), "INFO", "app", "fresh");
  EXPECT_TRUE(fs::exists(dir.path() / "velmora.1.log"));
  // Number 2 moves to 3 and the full log becomes 1, but nothing was there to move into 2, so that
  // number stays free.
  EXPECT_FALSE(fs::exists(dir.path() / "velmora.2.log"));
  EXPECT_EQ(read_file(dir.path() / "velmora.3.log"), "two");
}

TEST(ReadRecentLogs, LimitsNewestFirstAndSkipsBadLines) {
  TempDir dir;
  std::string text;
  for (int i = 1; i <= 5; ++i) text += entry_line("line " + std::to_string(i)) + "\n";
  // These lines go in front of the valid ones: plain text, an object without a message, and an
  // empty line. Each must be skipped without ending the read.
  text.insert(0, "plain text\n{\"timestamp\":\"t\",\"level\":\"INFO\",\"module\":\"io\"}\n\n");
  text += std::string("{\"timestamp\":\"t\",\"level\":\"INFO\",\"module\":\"io\",\"message\":\"bad \xff\"}\n");
  // An entry may also be an array of its four values in order, and a carriage return before the
  // line feed does no harm.
  text += "[\"t\",\"INFO\",\"io\",\"line 6\"]\r\n";
  text += "  " + entry_line("line 7") + "  ";  // no final line feed, white space around
  write_file(dir.path() / "velmora.log", text);

  struct Case {
    std::uint64_t limit;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {0, {}},
      {3, {"line 7", "line 6", "line 5"}},
      {100, {"line 7", "line 6", "line 5", "line 4", "line 3", "line 2", "line 1"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> got;
    for (const auto& e : read_recent_logs(dir.path(), c.limit)) got.push_back(e.message);
    EXPECT_EQ(got, c.messages) << "limit " << c.limit;
  }
}

TEST(ReadRecentLogs, RejectsDuplicateKeysAndExtraArrayElements) {
  TempDir dir;
  write_file(dir.path() / "velmora.log",
             "{\"timestamp\":\"t\",\"level\":\"I\",\"module\":\"m\",\"message\":\"a\",\"message\":\"b\"}\n"
             "[\"t\",\"I\",\"m\",\"x\",\"extra\"]\n"
             "{\"timestamp\":\"t\",\"level\":\"I\",\"module\":\"m\",\"message\":\"ok\",\"other\":[1,{}]}\n");
  // Just the third line counts: an unknown key is passed over, but a repeated key or a fifth array
  // element spoils the entry.
  auto entries = read_recent_logs(dir.path(), 10);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].message, "ok");
}

TEST(ReadRecentLogs, MissingFileAndRotatedFilesGiveNothing) {
  TempDir dir;
  EXPECT_TRUE(read_recent_logs(dir.path() / "none", 10).empty());
  // Only velmora.log is read, so an entry that has been rotated away no longer shows up.
  write_file(dir.path() / "velmora.1.log", entry_line("old") + "\n");
  EXPECT_TRUE(read_recent_logs(dir.path(), 10).empty());
}

// Two threads logging across a rotation: every line lands in exactly one file, whole.
TEST(AppendLog, ConcurrentAppendsAcrossRotationLoseNoLine) {
  TempDir dir;
  // The filler leaves room for less than 1000 bytes, so the rotation comes early, while both
  // threads are still writing.
  write_file(dir.path() / "velmora.log", std::string(kRotateBytes - 1000, 'x') + "\n");
  // Only two files are read back, so these lines must not fill the log a second time. A much
  // larger count would push lines into velmora.2.log and break the total.
  constexpr int kPerThread = 10000;
  auto worker = [&](char tag) {
    for (int i = 0; i < kPerThread; ++i) append_log(dir.path(), "INFO", "app", std::string(1, tag) + std::to_string(i));
  };
  std::thread a(worker, 'a'), b(worker, 'b');
  a.join();
  b.join();

  std::set<std::string> seen;
  int lines = 0;
  for (const char* name : {"velmora.log", "velmora.1.log"}) {
    for (const auto& line : lines_of(read_file(dir.path() / name))) {
      // Entries start with a brace, so a leading x marks the filler line.
      if (line.empty() || line[0] == 'x') continue;
      ++lines;
      auto pos = line.find("\"message\":\"");
      ASSERT_NE(pos, std::string::npos) << line;
      // The text "message":" is 11 characters long and the closing quote and brace are 2 more,
      // hence 13 in the length. What remains is the message alone, such as a42.
      seen.insert(line.substr(pos + 11, line.size() - pos - 13));
    }
  }
  EXPECT_EQ(lines, 2 * kPerThread);
  // The line count shows a lost line; the set shows a repeated one, since each tag and number is
  // written once.
  EXPECT_EQ(seen.size(), static_cast<size_t>(2 * kPerThread));
  EXPECT_TRUE(fs::exists(dir.path() / "velmora.1.log"));
}

TEST(DefaultAppDataDir, FollowsXdgThenHome) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      {"/x/data", "/h", "/x/data/Dranvik/Velmora"},
      {"relative", "/h", "/h/.local/share/Dranvik/Velmora"},
      {nullptr, "/h", "/h/.local/share/Dranvik/Velmora"},
      {"", "/h", "/h/.local/share/Dranvik/Velmora"},
  };
  // The old values are copied into strings because setenv may invalidate the pointers that getenv
  // returned. Afterwards old_xdg_raw serves only to tell whether the variable was set at all.
  std::string old_home = getenv("HOME") ? getenv("HOME") : "";
  const char* old_xdg_raw = getenv("XDG_DATA_HOME");
  std::string old_xdg = old_xdg_raw ? old_xdg_raw : "";
  for (const auto& c : cases) {
    if (c.xdg) setenv("XDG_DATA_HOME", c.xdg, 1); else unsetenv("XDG_DATA_HOME");
    setenv("HOME", c.home, 1);
    EXPECT_EQ(default_app_data_dir(), fs::path(c.expected));
    EXPECT_EQ(default_logs_dir(), fs::path(c.expected) / "logs");
  }
  setenv("HOME", old_home.c_str(), 1);
  if (old_xdg_raw) setenv("XDG_DATA_HOME", old_xdg.c_str(), 1); else unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace velmora_core::logger
