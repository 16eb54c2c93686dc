// A fresh folder for each interop test, named after it, and the check every written PDF gets.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "interop/run_tool.h"

namespace velmora_pdf::testing {

class InteropTest : public ::testing::Test {
 protected:
  explicit InteropTest(std::string prefix) : prefix_(std::move(prefix)) {}

  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           (prefix_ + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Writes the file and checks it with qpdf; returns its path.
  std::string checked(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = dir_ / name;
    write_file(path, bytes);
    const auto check = run_tool("qpdf --check '" + path.string() + "'", dir_);
    EXPECT_EQ(check.exit_code, 0) << name << ": " << check.out;
    return path.string();
  }
  std::string text_of(const std::string& path) { return run_tool("pdftotext -enc UTF-8 '" + path + "' -", dir_).out; }

  std::filesystem::path dir_;

 private:
  std::string prefix_;
};

}  // namespace velmora_pdf::testing
