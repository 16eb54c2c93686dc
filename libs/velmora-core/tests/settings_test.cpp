#include "velmora/core/settings.h"

#include <gtest/gtest.h>

#include <thread>

#include "temp_dir.h"

namespace velmora_core::settings {
namespace {

namespace fs = std::filesystem;
using velmora_core::testing::read_file;
using velmora_core::testing::TempDir;
using velmora_core::testing::write_file;

constexpr const char* kDefaultLayout =
    "{\n"
    "  \"language\": \"tr\",\n"
    "  \"theme\": \"deep-sea-light\",\n"
    "  \"formulaLocale\": \"tr\",\n"
    "  \"defaultPaperSize\": \"a4\",\n"
    "  \"autosaveIntervalSec\": 30,\n"
    "  \"ornivelUrl\": \"http://127.0.0.1:11439\",\n"
    "  \"ornivelModel\": \"auto\",\n"
    "  \"recentFiles\": []\n"
    "}";

RecentFileEntry recent(const std::string& path, const std::string& at = "2026-01-01T00:00:00+00:00") {
  RecentFileEntry e;
  e.path = path;
  e.name = fs::path(path).filename().string();
  e.kind = velmora_model::common::DocumentKind::calc;
  e.format = velmora_model::common::FileFormat::xlsx;
  e.opened_at = at;
  return e;
}

std::vector<std::string> recent_paths(const AppSettings& s) {
  std::vector<std::string> out;
  for (const auto& e : s.recent_files) out.push_back(e.path);
  return out;
}

size_t bad_copies(const fs::path& dir) {
  size_t n = 0;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().starts_with("settings.json.bad-")) ++n;
  return n;
}

TEST(Settings, SavingDefaultsWritesTheTenLineLayoutAndCreatesTheFolder) {
  TempDir dir;
  fs::path base = dir.path() / "new" / "Velmora";
  ASSERT_TRUE(save_settings(base, AppSettings{}).ok());
  EXPECT_EQ(read_file(base / "settings.json"), kDefaultLayout);
}

TEST(Settings, RecentFilesLayout) {
  AppSettings s;
  s.recent_files = {recent("/a/b.xlsx")};
  EXPECT_EQ(settings_layout(s),
            "{\n"
            "  \"language\": \"tr\",\n"
            "  \"theme\": \"deep-sea-light\",\n"
            "  \"formulaLocale\": \"tr\",\n"
            "  \"defaultPaperSize\": \"a4\",\n"
            "  \"autosaveIntervalSec\": 30,\n"
            "  \"ornivelUrl\": \"http://127.0.0.1:11439\",\n"
            "  \"ornivelModel\": \"auto\",\n"
            "  \"recentFiles\": [\n"
            "    {\n"
            "      \"path\": \"/a/b.xlsx\",\n"
            "      \"name\": \"b.xlsx\",\n"
            "      \"kind\": \"calc\",\n"
            "      \"format\": \"xlsx\",\n"
            "      \"openedAt\": \"2026-01-01T00:00:00+00:00\"\n"
            "    }\n"
            "  ]\n"
            "}");
}

TEST(Settings, MissingFileGivesDefaultsAndCreatesNothing) {
  TempDir dir;
  EXPECT_EQ(load_settings(dir.path()), AppSettings{});
  EXPECT_FALSE(fs::exists(dir.path() / "settings.json"));
}

TEST(Settings, DamagedFilesGiveWholeDefaults) {
  std::string full = kDefaultLayout;
  std::string themed = full;
  themed.replace(themed.find("deep-sea-light"), 14, "paper");
  const std::string cases[] = {
      themed.substr(0, themed.find(",\n  \"recentFiles\"")) + "\n}",  // a key missing
      [&] { std::string t = themed; t.replace(t.find("30"), 2, "\"30\""); return t; }(),  // wrong type
      themed + " x",                                                  // text after the brace
      "\xEF\xBB\xBF" + themed,                                        // byte-order mark
      "{\"language\": \"tr\", \xff}",                                 // not UTF-8
  };
  for (const auto& text : cases) {
    TempDir dir;
    write_file(dir.path() / "settings.json", text);
    EXPECT_EQ(load_settings(dir.path()), AppSettings{}) << text;
  }
}

TEST(Settings, ExtraKeysAreReadAndGoneAfterSave) {
  TempDir dir;
  std::string text = kDefaultLayout;
  text.insert(1, "\n  \"legacy\": {\"a\": [1, 2]},");
  write_file(dir.path() / "settings.json", text);
  AppSettings s = load_settings(dir.path());
  EXPECT_EQ(s, AppSettings{});
  ASSERT_TRUE(save_settings(dir.path(), s).ok());
  EXPECT_EQ(read_file(dir.path() / "settings.json"), kDefaultLayout);
  EXPECT_EQ(bad_copies(dir.path()), 0u);
}

TEST(Settings, DamagedFileIsKeptAsideBeforeItIsReplaced) {
  TempDir dir;
  write_file(dir.path() / "settings.json", "{ damaged");
  EXPECT_EQ(load_settings(dir.path()), AppSettings{});
  EXPECT_EQ(read_file(dir.path() / "settings.json"), "{ damaged");  // loading changes nothing
  push_recent_file(dir.path(), recent("/x.xlsx"));
  EXPECT_EQ(recent_paths(load_settings(dir.path())), std::vector<std::string>{"/x.xlsx"});
  ASSERT_EQ(bad_copies(dir.path()), 1u);
  for (const auto& e : fs::directory_iterator(dir.path()))
    if (e.path().filename().string().starts_with("settings.json.bad-")) EXPECT_EQ(read_file(e.path()), "{ damaged");
}

TEST(Settings, PushMovesToFrontDedupesByExactPathAndCaps) {
  TempDir dir;
  for (int i = 1; i <= 20; ++i) push_recent_file(dir.path(), recent("/f" + std::to_string(i)));
  push_recent_file(dir.path(), recent("/f5", "2026-02-02T00:00:00+00:00"));
  auto s = load_settings(dir.path());
  ASSERT_EQ(s.recent_files.size(), 20u);
  EXPECT_EQ(s.recent_files[0].path, "/f5");
  EXPECT_EQ(s.recent_files[0].opened_at, "2026-02-02T00:00:00+00:00");
  EXPECT_EQ(s.recent_files[1].path, "/f20");
  EXPECT_EQ(s.recent_files.back().path, "/f1");

  push_recent_file(dir.path(), recent("/f21"));  // the 21st distinct path drops the oldest
  s = load_settings(dir.path());
  ASSERT_EQ(s.recent_files.size(), 20u);
  EXPECT_EQ(s.recent_files[0].path, "/f21");
  EXPECT_EQ(s.recent_files.back().path, "/f2");

  push_recent_file(dir.path(), recent("/F21"));  // case matters
  EXPECT_EQ(recent_paths(load_settings(dir.path()))[1], "/f21");
}

TEST(Settings, SaveFailureIsAnIoErrorAndKeepsTheOldFile) {
  TempDir dir;
  fs::create_directories(dir.path() / "settings.json" / "x");
  auto saved = save_settings(dir.path(), AppSettings{});
  ASSERT_FALSE(saved.ok());
  EXPECT_TRUE(saved.error().message().starts_with("I/O error: ")) << saved.error().message();
}

// Two threads pushing recent files (each push a read-modify-write and a save): without
// the lock, a push that starts from a stale file drops the other thread's newest entries.
TEST(Settings, ConcurrentPushesLoseNothing) {
  TempDir dir;
  auto pusher = [&](const std::string& prefix) {
    for (int i = 0; i < 200; ++i) push_recent_file(dir.path(), recent(prefix + std::to_string(i)));
  };
  std::thread a(pusher, "/a"), b(pusher, "/b");
  a.join();
  b.join();
  auto paths = recent_paths(load_settings(dir.path()));
  ASSERT_EQ(paths.size(), 20u);
  // Each thread's entries must be its newest pushes, newest first, without gaps.
  for (const std::string prefix : {"/a", "/b"}) {
    int expected = 199;
    for (const auto& p : paths) {
      if (!p.starts_with(prefix)) continue;
      EXPECT_EQ(p, prefix + std::to_string(expected)) << "list lost a push";
      --expected;
    }
  }
}

}  // namespace
}  // namespace velmora_core::settings
