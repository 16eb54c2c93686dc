#include "velmora/shell/asset_server.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>
#include <vector>

#include "velmora/shell/content_security_policy.h"

namespace velmora_lib {
namespace {

std::string compress(const std::string& text) {
  size_t size = BrotliEncoderMaxCompressedSize(text.size()) + 16;
  std::string out(size, '\0');
  EXPECT_TRUE(BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                                    reinterpret_cast<const uint8_t*>(text.data()), &size,
                                    reinterpret_cast<uint8_t*>(out.data())));
  out.resize(size);
  return out;
}

// A small site: the page, a script, a worker, a style sheet, a sibling page and a folder page.
class AssetServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    add("/index.html", "<!doctype html><div id=\"root\"></div>");
    add("/assets/index-AbCd1234.js", std::string(10000, 'x') + "console.log(1)");
    add("/assets/pdf.worker.min-Zz9Yy8Xx.mjs", "self.onmessage=null");
    add("/assets/index-B02viYBR.css", "body{}");
    add("/assets/a b.js", "space");
    add("/about.html", "about");
    add("/docs/index.html", "docs");
    for (size_t i = 0; i < paths_.size(); ++i) {
      assets_.push_back({paths_[i], reinterpret_cast<const unsigned char*>(blobs_[i].data()),
                         blobs_[i].size(), texts_[i].size()});
    }
    table_ = AssetTable{assets_, hashes_};
  }

  void add(std::string path, std::string text) {
    paths_.push_back(std::move(path));
    blobs_.push_back(compress(text));
    texts_.push_back(std::move(text));
  }

  std::vector<std::string> paths_, blobs_, texts_;
  std::vector<EmbeddedAsset> assets_;
  std::vector<std::string_view> hashes_ = {"'sha256-AAAA'", "'sha256-BBBB'"};
  AssetTable table_;
};

TEST_F(AssetServerTest, ResolvesRequestsWithFallbacks) {
  struct Case {
    const char* url;
    const char* key;
  } cases[] = {
      {"velmora://localhost/", "/index.html"},
      {"velmora://localhost", "/index.html"},
      {"velmora://localhost/index.html", "/index.html"},
      {"velmora://localhost/settings", "/index.html"},
      {"velmora://localhost/about", "/about.html"},
      {"velmora://localhost/docs/", "/docs/index.html"},
      {"velmora://localhost/assets/index-B02viYBR.css?v=2", "/assets/index-B02viYBR.css"},
      {"velmora://localhost/assets/index-B02viYBR.css#top", "/assets/index-B02viYBR.css"},
      {"velmora://localhost/assets/a%20b.js", "/assets/a b.js"},
      {"http://localhost/assets/a%20b.js", "/index.html"},
      {"velmora://elsewhere/about", "/index.html"},
  };
  for (const auto& c : cases) {
    AssetResponse r = serve_asset_url(table_, c.url);
    EXPECT_EQ(r.status, 200) << c.url;
    EXPECT_EQ(r.key, c.key) << c.url;
  }
}

TEST_F(AssetServerTest, DecodesTheStoredBytes) {
  for (size_t i = 0; i < paths_.size(); ++i) {
    AssetResponse r = serve_asset_path(table_, paths_[i]);
    EXPECT_EQ(r.body, texts_[i]) << paths_[i];
  }
}

TEST_F(AssetServerTest, ContentTypeFollowsTheExtension) {
  EXPECT_EQ(serve_asset_path(table_, "").content_type, "text/html");
  EXPECT_EQ(serve_asset_path(table_, "assets/index-AbCd1234.js").content_type, "text/javascript");
  EXPECT_EQ(serve_asset_path(table_, "assets/pdf.worker.min-Zz9Yy8Xx.mjs").content_type,
            "text/javascript");
  EXPECT_EQ(serve_asset_path(table_, "assets/index-B02viYBR.css").content_type, "text/css");
  EXPECT_EQ(content_type_for("/A.JS"), "text/javascript");
  EXPECT_EQ(content_type_for("/assets.v2/blob"), "application/octet-stream");
}

TEST_F(AssetServerTest, PagesCarryThePolicyWithTheScriptHashes) {
  AssetResponse page = serve_asset_path(table_, "");
  ASSERT_TRUE(page.content_security_policy.has_value());
  EXPECT_EQ(*page.content_security_policy,
            "default-src 'self'; script-src 'self' blob: 'sha256-AAAA' 'sha256-BBBB'; "
            "worker-src 'self' blob:; style-src 'self' 'unsafe-inline'; "
            "img-src 'self' data: blob: asset: http://asset.localhost; font-src 'self' data:; "
            "frame-src 'self' blob:; "
            "connect-src 'self' ipc: http://ipc.localhost http://127.0.0.1:11439");
  EXPECT_TRUE(serve_asset_path(table_, "about").content_security_policy.has_value());
  EXPECT_FALSE(serve_asset_path(table_, "assets/index-AbCd1234.js").content_security_policy);
}

TEST(ContentSecurityPolicy, CreatesScriptSrcWhenMissingAndLeavesPolicyWithoutHashes) {
  std::string_view hashes[] = {"'sha256-X'"};
  EXPECT_EQ(policy_with_script_hashes("default-src 'self';  img-src data:", hashes),
            "default-src 'self'; img-src data:; script-src 'self' 'sha256-X'");
  EXPECT_EQ(policy_with_script_hashes(kContentSecurityPolicy, {}), kContentSecurityPolicy);
  EXPECT_EQ(kContentSecurityPolicy.size(), 276u);
}

TEST(AssetServerFailure, MissingPageAndBadBlobAnswer500NamingThePath) {
  std::string junk = "not brotli at all";
  const EmbeddedAsset assets[] = {
      {"/app.js", reinterpret_cast<const unsigned char*>(junk.data()), junk.size(), 10}};
  AssetTable table{assets, {}};
  for (const char* path : {"settings", "app.js"}) {
    AssetResponse r = serve_asset_path(table, path);
    EXPECT_EQ(r.status, 500) << path;
    EXPECT_EQ(r.content_type, "text/plain");
    EXPECT_NE(r.body.find(path), std::string::npos) << r.body;
    EXPECT_FALSE(r.content_security_policy);
  }
}

std::string sha256_source(const std::string& bytes) {
  unsigned char digest[32];
  unsigned int len = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &len, EVP_sha256(), nullptr);
  static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string b64;
  for (unsigned i = 0; i < len; i += 3) {
    unsigned v = digest[i] << 16 | (i + 1 < len ? digest[i + 1] << 8 : 0) |
                 (i + 2 < len ? digest[i + 2] : 0);
    b64 += abc[v >> 18 & 63];
    b64 += abc[v >> 12 & 63];
    b64 += i + 1 < len ? abc[v >> 6 & 63] : '=';
    b64 += i + 2 < len ? abc[v & 63] : '=';
  }
  return "'sha256-" + b64 + "'";
}

// The generated table: the page is there, and the policy hashes are exactly the hashes of the
// decoded scripts, sorted.
TEST(EmbeddedFrontend, HashesMatchTheDecodedScripts) {
  AssetTable table = embedded_frontend();
  AssetResponse page = serve_asset_path(table, "");
  ASSERT_EQ(page.status, 200);
  EXPECT_EQ(page.key, "/index.html");

  std::vector<std::string> expected;
  for (const auto& asset : table.assets) {
    AssetResponse r = serve_asset_path(table, asset.path);
    ASSERT_EQ(r.status, 200) << asset.path;
    EXPECT_EQ(r.body.size(), asset.decoded_size) << asset.path;
    if (r.content_type == "text/javascript") expected.push_back(sha256_source(r.body));
  }
  std::sort(expected.begin(), expected.end());
  std::vector<std::string> actual(table.script_hashes.begin(), table.script_hashes.end());
  EXPECT_EQ(actual, expected);
  for (const auto& h : actual) EXPECT_EQ(h.size(), 53u) << h;
}

}  // namespace
}  // namespace velmora_lib
