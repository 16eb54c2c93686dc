#include "velmora/shell/printed_pages.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora_lib {
namespace {

TEST(PrintedPages, OrderOfTheChoice) {
  using S = PrintedSheets;
  using Pages = std::vector<std::uint32_t>;
  struct Case {
    std::string what;
    std::uint32_t pages;
    PrintChoice choice;
    Pages want;
  };
  const Case cases[] = {
      {"every page", 4, {}, {1, 2, 3, 4}},
      {"a range", 6, {{{1, 2}}}, {2, 3}},
      {"ranges in page order, overlaps once", 6, {{{4, 4}, {0, 1}, {1, 2}}}, {1, 2, 3, 5}},
      {"an open end runs to the last page", 5, {{{3, -1}}}, {4, 5}},
      {"a range past the end is held to the file", 3, {{{1, 9}}}, {2, 3}},
      {"no chosen page in the file", 3, {{{5, 7}}}, {}},
      {"odd sheets of the run", 6, {{{1, 5}}, S::Odd}, {2, 4, 6}},
      {"even sheets of the run", 6, {{}, S::Even}, {2, 4, 6}},
      {"reversed", 3, {{}, S::All, true}, {3, 2, 1}},
      {"copies collated", 3, {{{0, 1}}, S::All, false, 2, true}, {1, 2, 1, 2}},
      {"copies not collated", 3, {{{0, 1}}, S::All, false, 2, false}, {1, 1, 2, 2}},
      {"reversed copies", 2, {{}, S::All, true, 2, true}, {2, 1, 2, 1}},
      {"no copies count as one", 2, {{}, S::All, false, 0, true}, {1, 2}},
  };
  for (const auto& c : cases) EXPECT_EQ(printed_page_order(c.pages, c.choice), c.want) << c.what;
}

}  // namespace
}  // namespace velmora_lib
