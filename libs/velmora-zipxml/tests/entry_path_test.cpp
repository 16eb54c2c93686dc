#include <gtest/gtest.h>

#include "velmora/zipxml/safe_zip.h"

namespace velmora_zipxml {
namespace {

TEST(ValidateEntryPath, GuardTable) {
  struct Case {
    std::string name;
    std::optional<std::string> normalised;  // nothing: refused
  };
  const Case cases[] = {
      {"word/document.xml", "word/document.xml"},
      {"xl\\worksheets\\sheet1.xml", "xl/worksheets/sheet1.xml"},
      {"./a.xml", "./a.xml"},
      {"a//b", "a//b"},
      {"a/./b/", "a/./b/"},
      {"..a/b..", "..a/b.."},
      {"", std::nullopt},
      {std::string("a\0b", 3), std::nullopt},
      {"/etc/passwd", std::nullopt},
      {"\\etc\\passwd", std::nullopt},
      {"C:/x", std::nullopt},
      {"a/b:c", std::nullopt},
      {"http://x", std::nullopt},
      {"../x", std::nullopt},
      {"a/../../x", std::nullopt},
      {"a\\..\\x", std::nullopt},
      {"a/..", std::nullopt},
      {"..", std::nullopt},
  };
  for (const Case& c : cases) {
    auto r = validate_entry_path(c.name);
    if (c.normalised) {
      ASSERT_TRUE(r.ok()) << c.name;
      EXPECT_EQ(r.value(), *c.normalised);
    } else {
      ASSERT_FALSE(r.ok()) << c.name;
      EXPECT_EQ(r.error(), ZipXmlError::unsafe_path(c.name)) << "carries the name as given";
    }
  }
}

}  // namespace
}  // namespace velmora_zipxml
