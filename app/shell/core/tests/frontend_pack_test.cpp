#include "frontend_pack.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "velmora/shell/asset_server.h"

namespace velmora_lib::pack {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

class FrontendPackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("velmora-pack-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "assets");
  }
  void TearDown() override { fs::remove_all(dir_); }
  void write(const std::string& rel, const std::string& text) {
    std::ofstream(dir_ / rel, std::ios::binary) << text;
  }
  fs::path dir_;
};

TEST_F(FrontendPackTest, PacksEveryFileAndHashesOnlyTheScripts) {
  write("index.html", "<!doctype html><title>x</title>");
  write("assets/app-1.js", "export const a = 1;\n");
  write("assets/worker-2.mjs", "self.x = 2;");
  write("assets/style-3.css", "body{}");
  OwnedAssetTable owned(pack_folder(dir_, 5));
  AssetTable table = owned.table();

  ASSERT_EQ(table.assets.size(), 4u);
  EXPECT_EQ(serve_asset_path(table, "assets/app-1.js").body, "export const a = 1;\n");
  EXPECT_EQ(serve_asset_path(table, "assets/style-3.css").body, "body{}");
  // The hashes do not depend on the compression level; two scripts, sorted by text.
  std::vector<std::string> hashes(table.script_hashes.begin(), table.script_hashes.end());
  EXPECT_EQ(hashes, script_hashes(pack_folder(dir_, 1)));
  ASSERT_EQ(hashes.size(), 2u);
  EXPECT_LT(hashes[0], hashes[1]);
  EXPECT_EQ(hashes[0].size(), 53u);
  EXPECT_THAT(*serve_asset_path(table, "").content_security_policy,
              HasSubstr("script-src 'self' blob: " + hashes[0] + " " + hashes[1] + ";"));
}

TEST_F(FrontendPackTest, FolderWithoutPageGivesTheBuiltInPage) {
  write("assets/app-1.js", "1");
  OwnedAssetTable owned(pack_folder(dir_, 5));
  AssetTable table = owned.table();
  ASSERT_EQ(table.assets.size(), 1u);
  EXPECT_THAT(serve_asset_path(table, "").body,
              HasSubstr("<title>Velmora \xE2\x80\x94 Dranvik Desktop Suite</title>"));
  EXPECT_TRUE(table.script_hashes.empty());
}

}  // namespace
}  // namespace velmora_lib::pack
