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

  // A command of velmora-cli, with the test's folder as its application-data folder.
  ToolResult invoke(const std::string& name, const std::string& args) {
    const std::string env = "HOME='" + dir_.string() + "' XDG_DATA_HOME='" + (dir_ / "data").string() + "' ";
    return run_tool(env + "'" VELMORA_BINARY_DIR "/tools/velmora-cli/velmora-cli' invoke " + name, dir_, args);
  }
  // The document of `file` as the app opens it, passed on as the reply holds it ({"document":{…},…}).
  std::string opened_document(const std::filesystem::path& file) {
    const auto reply = invoke("open_document_cmd", "{\"path\":\"" + file.string() + "\"}");
    EXPECT_EQ(reply.exit_code, 0) << read_file(dir_ / "tool.err");
    const std::size_t at = reply.out.find("\"document\":");
    if (at == std::string::npos) return {};
    const std::size_t end = reply.out.find(",\"warnings\"");
    return reply.out.substr(at + 11, (end == std::string::npos ? reply.out.rfind('}') : end) - at - 11);
  }
  // `file` opened and exported as the app does: the PDF's bytes (empty when it did not open).
  std::string exported_pdf(const std::filesystem::path& file) {
    const std::string document = opened_document(file);
    if (document.empty()) return {};
    const auto reply = invoke("export_pdf_bytes_cmd", "{\"document\":" + document + "}");
    EXPECT_EQ(reply.exit_code, 0) << read_file(dir_ / "tool.err");
    write_file(dir_ / "reply.json", reply.out);
    return run_tool("/usr/bin/python3 -c \"import sys,json,base64; sys.stdout.buffer.write(base64.b64decode(json.load(open('" +
                        (dir_ / "reply.json").string() + "'))))\"",
                    dir_)
        .out;
  }

  std::filesystem::path dir_;

 private:
  std::string prefix_;
};

}  // namespace velmora_pdf::testing
