// Command-side trees: key order across the short and long sort paths, and the pool their
// containers live in (reuse while other trees live, many threads at once).
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "velmora/json/json.h"
#include "velmora/json/tree_allocator.h"

namespace vj = velmora_json;

namespace {

std::string key(int i) {
  std::string k = "k";
  if (i < 10) k += '0';
  return k + std::to_string(i);
}

// An object with keys 0..n-1 in the given order, each value its position in the text.
std::string object_text(const std::vector<int>& keys) {
  std::string s = "{";
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (i) s += ',';
    s += '"' + key(keys[i]) + "\":" + std::to_string(i);
  }
  return s + "}";
}

std::string document(int seed) {
  std::string s = "[";
  for (int i = 0; i < 500; ++i) {
    if (i) s += ',';
    s += "{\"row\":" + std::to_string(i + seed) + ",\"raw\":\"text that does not fit inline " +
         std::to_string(i) + "\",\"value\":{\"type\":\"number\",\"v\":" + std::to_string(i * 0.5) +
         "},\"tags\":[1,2,3,\"x\"]}";
  }
  return s + "]";
}

}  // namespace

TEST(TreeKeys, SortedAndLastRepeatWinsOnBothSortPaths) {
  for (int n : {5, 32, 33, 80}) {
    SCOPED_TRACE(n);
    std::vector<int> ascending, descending, repeated;
    for (int i = 0; i < n; ++i) ascending.push_back(i);
    for (int i = n - 1; i >= 0; --i) descending.push_back(i);
    // Every key twice, the second pass in reverse: the later position must win.
    repeated = ascending;
    repeated.insert(repeated.end(), descending.begin(), descending.end());
    for (const auto* keys : {&ascending, &descending, &repeated}) {
      auto v = vj::parse_value(object_text(*keys));
      ASSERT_TRUE(v.ok()) << v.error().message();
      const auto& members = v->as_object();
      ASSERT_EQ(members.size(), static_cast<std::size_t>(n));
      for (int i = 0; i < n; ++i) {
        EXPECT_EQ(members[i].first, key(i));
        std::size_t last = 0;
        for (std::size_t p = 0; p < keys->size(); ++p)
          if ((*keys)[p] == i) last = p;
        EXPECT_EQ(members[i].second.as_u64(), last) << key(i);
      }
    }
  }
}

TEST(TreePool, DroppedTreesMakeRoomForTheNextWhileOthersLive) {
  auto held = vj::parse_value(document(7));
  ASSERT_TRUE(held.ok());
  const std::string held_text = vj::to_json_text(*held);
  auto round = [](int i) {
    auto v = vj::parse_value(document(i));
    ASSERT_TRUE(v.ok());
    vj::Value copy = *v;  // copies take pool blocks too
    EXPECT_TRUE(copy == *v);
  };
  round(0);
  const std::size_t reserved = vj::detail::tree_pool_reserved_bytes();
  for (int i = 1; i < 50; ++i) round(i);
  EXPECT_EQ(vj::detail::tree_pool_reserved_bytes(), reserved);
  EXPECT_EQ(vj::to_json_text(*held), held_text);
}

TEST(TreePool, TreesBuiltAndDroppedOnManyThreadsAtOnce) {
  std::vector<std::string> expected;
  for (int t = 0; t < 4; ++t) expected.push_back(vj::to_json_text(vj::parse_value(document(t)).value()));
  std::vector<int> mismatches(4, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 30; ++i) {
        auto v = vj::parse_value(document(t));
        if (!v.ok() || vj::to_json_text(*v) != expected[t]) ++mismatches[t];
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}
