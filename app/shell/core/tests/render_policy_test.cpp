#include "velmora/shell/render_policy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace velmora_lib {
namespace {

namespace fs = std::filesystem;

class RenderPolicy : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/velmora-dri-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  // A folder of device nodes named `names` (plain files stand in for them).
  std::string devices(const std::vector<std::string>& names) {
    fs::path d = dir_ / "dri";
    fs::create_directory(d);
    for (const auto& n : names) std::ofstream(d / n) << "";
    return d.string();
  }
  fs::path dir_;
};

TEST_F(RenderPolicy, OnlyARenderNodeMeansAGpu) {
  struct Case {
    std::vector<std::string> nodes;
    bool software;
  } cases[] = {
      {{}, true},
      {{"card0"}, true},
      {{"card0", "by-path"}, true},
      {{"card0", "renderD128"}, false},
      {{"renderD129"}, false},
  };
  for (const auto& c : cases) {
    fs::remove_all(dir_ / "dri");
    EXPECT_EQ(renders_in_software(devices(c.nodes), nullptr), c.software) << c.nodes.size();
  }
  EXPECT_TRUE(renders_in_software((dir_ / "missing").string(), nullptr));
}

TEST_F(RenderPolicy, MesaToldToRenderInSoftwareWinsOverARenderNode) {
  const std::string gpu = devices({"renderD128"});
  struct Case {
    const char* value;
    bool software;
  } cases[] = {
      {nullptr, false}, {"", false},   {"0", false},    {"false", false}, {"no", false},
      {"1", true},      {"true", true}, {"YES", true}, {"y", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(renders_in_software(gpu, c.value), c.software) << (c.value ? c.value : "(unset)");
  }
}

}  // namespace
}  // namespace velmora_lib
