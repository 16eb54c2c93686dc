// Runs commands against a private application-data folder and waits for their replies.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>

#include "velmora/commands/dispatcher.h"

namespace velmora_lib::commands::testing {

// A file's bytes, empty when it cannot be read.
inline std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class CommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-cmd-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    ::setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
    ::setenv("HOME", (root_ / "home").c_str(), 1);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  std::filesystem::path data_dir() const { return root_ / "data" / "Dranvik" / "Velmora"; }

  // The reply of one call, and whether it came on the calling thread before dispatch returned.
  struct Outcome {
    bool handled = false;
    bool answered_inline = false;
    bool answered_on_caller_thread = false;
    CommandReply reply;
  };

  Outcome call(std::string_view name, std::string_view args = "{}",
               PayloadKind payload = PayloadKind::Json) {
    Outcome outcome;
    std::promise<CommandReply> promise;
    auto future = promise.get_future();
    const auto caller = std::this_thread::get_id();
    bool on_caller = false;
    outcome.handled = dispatch_command(
        name, args,
        [&](CommandReply reply) {
          on_caller = std::this_thread::get_id() == caller;
          promise.set_value(std::move(reply));
        },
        payload);
    if (!outcome.handled) return outcome;
    outcome.answered_inline = future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    if (future.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
      ADD_FAILURE() << name << " never answered";
      return outcome;
    }
    outcome.reply = future.get();
    outcome.answered_on_caller_thread = on_caller;
    return outcome;
  }

  std::string ok(std::string_view name, std::string_view args = "{}") {
    auto outcome = call(name, args);
    EXPECT_TRUE(outcome.reply.ok) << name << ": " << outcome.reply.text;
    return outcome.reply.text;
  }

  std::string fails(std::string_view name, std::string_view args = "{}",
                    PayloadKind payload = PayloadKind::Json) {
    auto outcome = call(name, args, payload);
    EXPECT_FALSE(outcome.reply.ok) << name << " answered " << outcome.reply.text;
    return outcome.reply.text;
  }

 private:
  std::filesystem::path root_;
};

}  // namespace velmora_lib::commands::testing
