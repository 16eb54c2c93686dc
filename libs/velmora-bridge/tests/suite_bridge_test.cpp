#include "velmora/bridge/suite_bridge.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "stub_gateway.h"

namespace velmora_core::suite_bridge {
namespace {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "velmora-bridge-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

void touch(const fs::path& path) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << "[Desktop Entry]\nType=Application\nName=Fake\nExec=/bin/false %F\n";
}

// Two application folders, the user's first, and a launcher that only records.
class Companions : public ::testing::Test {
 protected:
  fs::path user_dir() const { return root.path() / "home" / "applications"; }
  fs::path system_dir() const { return root.path() / "usr" / "applications"; }
  CompanionHost host() {
    return {{user_dir(), system_dir()}, [this](const LaunchCommand& command) -> CoreResult<Done> {
              started.push_back(command);
              if (launch_fails) return CoreError::io(ENOENT);
              return Done{};
            }};
  }
  TempDir root;
  std::vector<LaunchCommand> started;
  bool launch_fails = false;
};

TEST_F(Companions, EntryInEitherFolderCountsAsInstalled) {
  touch(user_dir() / "tabrix.desktop");
  touch(system_dir() / "paglio.desktop");
  EXPECT_TRUE(mac_app_exists("Tabrix", host()));
  EXPECT_TRUE(mac_app_exists("Paglio", host()));
  EXPECT_FALSE(mac_app_exists("Pintrova", host()));
  // A link to a missing file is no entry; a folder of that name is one.
  fs::create_directories(system_dir());
  fs::create_symlink(root.path() / "missing", system_dir() / "pintrova.desktop");
  EXPECT_FALSE(mac_app_exists("Pintrova", host()));
  fs::remove(system_dir() / "pintrova.desktop");
  fs::create_directories(system_dir() / "pintrova.desktop");
  EXPECT_TRUE(mac_app_exists("Pintrova", host()));
}

TEST_F(Companions, UserEntryTakesPrecedence) {
  touch(user_dir() / "paglio.desktop");
  touch(system_dir() / "paglio.desktop");
  ASSERT_TRUE(open_in_companion_app("Paglio", std::nullopt, host()).ok());
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0], (LaunchCommand{"/usr/bin/gio", {"launch", (user_dir() / "paglio.desktop").string()}}));
}

TEST_F(Companions, StartsEachCompanionItsOwnWay) {
  for (const char* name : {"tabrix", "paglio", "pintrova"}) touch(system_dir() / (std::string(name) + ".desktop"));
  const std::string tabrix = (system_dir() / "tabrix.desktop").string();
  const std::string paglio = (system_dir() / "paglio.desktop").string();
  const std::string cwd = fs::current_path().string();
  struct Case {
    const char* app;
    std::optional<std::string> file;
    std::vector<std::string> arguments;
  } cases[] = {
      {"Tabrix", std::nullopt, {"launch", tabrix}},
      {"Tabrix", "/home/ayşe/Bütçe 2024/q1-v2_final~.xlsx",
       {"open", "tabrix://open?path=/home/ay%C5%9Fe/B%C3%BCt%C3%A7e%202024/q1-v2_final~.xlsx"}},
      {"Tabrix", "/a?b#c&d=e%", {"open", "tabrix://open?path=/a%3Fb%23c%26d%3De%25"}},
      {"Paglio", std::nullopt, {"launch", paglio}},
      {"Paglio", "/tmp/rapor ç.pdf", {"launch", paglio, "file:///tmp/rapor%20%C3%A7.pdf"}},
      {"Paglio", "-rf.pdf", {"launch", paglio, "file://" + percent_encode_path(cwd) + "/-rf.pdf"}},
      {"Paglio", "", {"launch", paglio}},
      {"Pintrova", std::nullopt, {"open", "pintrova://open"}},
      {"Pintrova", "/tmp/drawing.svg", {"open", "pintrova://open"}},
  };
  for (const Case& c : cases) {
    started.clear();
    auto result = open_in_companion_app(c.app, c.file, host());
    ASSERT_TRUE(result.ok()) << result.error().message();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program, "/usr/bin/gio");
    EXPECT_EQ(started[0].arguments, c.arguments) << c.app << " " << c.file.value_or("(none)");
  }
}

TEST_F(Companions, RefusesUnknownOrMissingCompanionsWithoutStartingAnything) {
  for (const char* name : {"tabrix", "paglio", "pintrova"}) touch(system_dir() / (std::string(name) + ".desktop"));
  struct Case {
    const char* app;
    const char* message;
  } unknown[] = {
      {"tabrix", "Suite bridge unavailable: Bilinmeyen yardımcı uygulama: tabrix"},
      {"TABRIX", "Suite bridge unavailable: Bilinmeyen yardımcı uygulama: TABRIX"},
      {"Tabrix ", "Suite bridge unavailable: Bilinmeyen yardımcı uygulama: Tabrix "},
      {"", "Suite bridge unavailable: Bilinmeyen yardımcı uygulama: "},
      {"../Tabrix", "Suite bridge unavailable: Bilinmeyen yardımcı uygulama: ../Tabrix"},
  };
  for (const Case& c : unknown) {
    auto result = open_in_companion_app(c.app, "/tmp/a.xlsx", host());
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind(), CoreError::Kind::SuiteBridge);
    EXPECT_EQ(result.error().message(), c.message);
  }
  for (const char* name : {"tabrix", "paglio", "pintrova"}) fs::remove(system_dir() / (std::string(name) + ".desktop"));
  for (const char* app : {"Tabrix", "Paglio", "Pintrova"}) {
    auto result = open_in_companion_app(app, std::nullopt, host());
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message(), "Suite bridge unavailable: " + std::string(app) + " ~/.local/share/applications altında bulunamadı.");
  }
  EXPECT_TRUE(started.empty());
}

TEST_F(Companions, LauncherFailureIsAnIoError) {
  touch(user_dir() / "pintrova.desktop");
  launch_fails = true;
  auto result = open_in_companion_app("Pintrova", std::nullopt, host());
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().message(), "I/O error: No such file or directory");
}

TEST_F(Companions, StatusReportsGatewayAndEntries) {
  touch(user_dir() / "tabrix.desktop");
  touch(system_dir() / "pintrova.desktop");
  testing::StubGateway gateway;
  gateway.answer_models(R"({"data":[{"id":"b"},{"id":"a"}]})");
  SuiteBridgeStatus status = probe_suite_bridges(gateway.url() + "//", host());
  EXPECT_TRUE(status.tabrix_available);
  EXPECT_FALSE(status.paglio_available);
  EXPECT_TRUE(status.pintrova_available);
  EXPECT_TRUE(status.ornivel_reachable);
  EXPECT_EQ(status.ornivel_models, (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(status.platform, "linux");
  ASSERT_EQ(gateway.seen().size(), 1u);
  EXPECT_EQ(gateway.seen()[0].path, "/v1/models");
  EXPECT_TRUE(started.empty());

  SuiteBridgeStatus silent = probe_suite_bridges("http://127.0.0.1:" + std::to_string(testing::closed_port()), host());
  EXPECT_FALSE(silent.ornivel_reachable);
  EXPECT_TRUE(silent.ornivel_models.empty());
  EXPECT_TRUE(silent.tabrix_available);

  // Unlike a question to the assistant, the status asks whatever address it is given.
  testing::StubGateway elsewhere("127.0.0.2");
  elsewhere.answer_models(R"({"data":[{"id":"far"}]})");
  SuiteBridgeStatus far = probe_suite_bridges(elsewhere.url(), host());
  EXPECT_TRUE(far.ornivel_reachable);
  EXPECT_EQ(far.ornivel_models, std::vector<std::string>{"far"});
}

// ---- the Linux layer's pieces ----

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = ::getenv(name)) old_ = old;
    if (value) ::setenv(name, value, 1); else ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) ::setenv(name_, old_->c_str(), 1); else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DesktopEntryDirs, UserDataHomeFirstThenDataDirs) {
  {
    ScopedEnv data_home("XDG_DATA_HOME", "/xdg/home");
    ScopedEnv data_dirs("XDG_DATA_DIRS", "/opt/share::relative/share:/usr/share/");
    EXPECT_EQ(desktop_entry_dirs(), (std::vector<fs::path>{"/xdg/home/applications", "/opt/share/applications",
                                                            "/usr/share/applications"}));
  }
  ScopedEnv data_home("XDG_DATA_HOME", nullptr);
  ScopedEnv home("HOME", "/home/ayse");
  ScopedEnv data_dirs("XDG_DATA_DIRS", "");
  EXPECT_EQ(desktop_entry_dirs(), (std::vector<fs::path>{"/home/ayse/.local/share/applications",
                                                          "/usr/local/share/applications", "/usr/share/applications"}));
}

TEST(PercentEncodePath, KeepsUnreservedBytesAndSlashes) {
  EXPECT_EQ(percent_encode_path("/Az09-._~/x"), "/Az09-._~/x");
  EXPECT_EQ(percent_encode_path("a b"), "a%20b");
  EXPECT_EQ(percent_encode_path("ç"), "%C3%A7");
  EXPECT_EQ(percent_encode_path("+:%\x7f"), "%2B%3A%25%7F");
  EXPECT_EQ(percent_encode_path(""), "");
}

TEST(StartDetached, RunsTheProgramWithItsArgumentsUnchanged) {
  TempDir dir;
  fs::path out = dir.path() / "out";
  auto result = start_detached({"/bin/sh", {"-c", "printf '%s|' \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0\"",
                                            out.string(), "-a", "b c", "ç"}});
  ASSERT_TRUE(result.ok()) << result.error().message();
  for (int i = 0; i < 200 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "-a|b c|ç|");
}

TEST(StartDetached, MissingProgramIsAnIoError) {
  auto result = start_detached({"/nonexistent/velmora-launcher", {}});
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().message(), "I/O error: No such file or directory");
}

}  // namespace
}  // namespace velmora_core::suite_bridge
