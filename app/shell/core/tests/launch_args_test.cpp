#include "velmora/shell/launch_args.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "velmora/shell/pending_opens.h"
#include "velmora/shell/text_codec.h"

namespace velmora_lib {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(LaunchArgs, DropsDashArgumentsAndKeepsEverythingElseInOrder) {
  const char* none[] = {"/usr/bin/velmora"};
  EXPECT_THAT(filter_launch_args(1, none), IsEmpty());

  const char* argv[] = {"velmora", "-psn_0_12345", "", "--verbose", "report.docx", "-",
                        "missing/file.xlsx", "report.docx", "a-b.odt"};
  EXPECT_THAT(filter_launch_args(9, argv),
              ElementsAre("", "report.docx", "missing/file.xlsx", "report.docx", "a-b.odt"));

  const char* bad_utf8[] = {"velmora", "caf\xE9.txt"};
  EXPECT_THAT(filter_launch_args(2, bad_utf8), ElementsAre("caf\xEF\xBF\xBD.txt"));
}

TEST(OpenRequests, FileUrlsBecomePathsAndOtherUrlsAreDropped) {
  struct Case {
    std::vector<std::string> urls;
    std::vector<std::string> paths;
  } cases[] = {
      {{"file:///Users/a/My%20Report.docx"}, {"/Users/a/My Report.docx"}},
      {{"https://example.com/a.docx"}, {}},
      {{"file:///a.xlsx", "https://example.com/", "file://localhost/b%2Fc.pdf"},
       {"/a.xlsx", "/b/c.pdf"}},
      {{"file://server/share/a.docx", "mailto:x@y", "file:relative", "FILE:///UP.txt"},
       {"/UP.txt"}},
      {{"file:///%C3%96rnek%zz%FF.md"}, {"/\xC3\x96rnek%zz\xEF\xBF\xBD.md"}},
      {{"file:///q.txt?x=1#frag"}, {"/q.txt"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(file_urls_to_paths(c.urls), c.paths) << c.urls.front();
  }
}

TEST(OpenRequests, EventPayloadIsACompactJsonArray) {
  EXPECT_EQ(paths_to_json({}), "[]");
  EXPECT_EQ(paths_to_json({"/a b/\"q\".txt", "C:\\x\n"}),
            "[\"/a b/\\\"q\\\".txt\",\"C:\\\\x\\n\"]");
  EXPECT_EQ(json_quote(std::string("\x01\x1f\xC3\x96", 4)), "\"\\u0001\\u001f\xC3\x96\"");
}

TEST(PendingOpens, KeepsArrivalOrderAndDuplicatesAndTakeEmptiesIt) {
  PendingOpens pending({"cli.docx"});
  pending.append({"/a.xlsx", "/b.pdf"});
  pending.append({"/a.xlsx"});
  EXPECT_THAT(pending.take(), ElementsAre("cli.docx", "/a.xlsx", "/b.pdf", "/a.xlsx"));
  EXPECT_THAT(pending.take(), IsEmpty());
}

TEST(PendingOpens, ConcurrentAppendsLoseNothing) {
  PendingOpens pending;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&pending] {
      for (int i = 0; i < 500; ++i) pending.append({"p"});
    });
  }
  std::vector<std::string> taken;
  for (int i = 0; i < 50; ++i) {
    auto part = pending.take();
    taken.insert(taken.end(), part.begin(), part.end());
  }
  for (auto& t : threads) t.join();
  auto rest = pending.take();
  EXPECT_EQ(taken.size() + rest.size(), 2000u);
}

}  // namespace
}  // namespace velmora_lib
