// GROUPBY and PIVOTBY: groups in order of first appearance, named (English or
// Turkish) and lambda aggregations, totals of PIVOTBY.
#include <gtest/gtest.h>

#include "velmora/model/workbook/cell_ref.h"
#include "workbook_fixture.h"

namespace velmora_formula::testing {
namespace {

struct Case {
  std::string formula;                        // in D2 beside the data
  std::vector<std::vector<std::string>> grid;  // shown from D2 on
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.formula; }

class Group : public ::testing::TestWithParam<Case> {};

TEST_P(Group, Evaluates) {
  const Case& c = GetParam();
  // Keys in A, values in B; the keys mix letter cases and a number text.
  Workbook wb = make_book({{"S",
                            {{"A1", "North"},
                             {"B1", "5"},
                             {"A2", "NORTH"},
                             {"B2", "1"},
                             {"A3", "1"},
                             {"B3", "2"},
                             {"A4", "=\"1\""},
                             {"B4", "4"},
                             {"A5", "South"},
                             {"B5", "3"},
                             {"D2", c.formula}}}});
  engine::recalculate_workbook(wb);
  for (std::size_t r = 0; r < c.grid.size(); ++r) {
    for (std::size_t k = 0; k < c.grid[r].size(); ++k) {
      const std::string ref = velmora_model::calc::format_cell_ref(
          static_cast<std::uint32_t>(1 + r), static_cast<std::uint32_t>(3 + k));
      EXPECT_EQ(shown_at(wb, 0, ref), c.grid[r][k]) << ref;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    GroupBy, Group,
    ::testing::Values(
        Case{"=GROUPBY({\"b\";\"a\";\"b\"},{1;2;3},\"SUM\")", {{"\"b\"", "4"}, {"\"a\"", "2"}, {"<none>"}}},
        Case{"=GROUPBY(A1:A5,B1:B5,\"SUM\")",
             {{"\"North\"", "6"}, {"1", "6"}, {"\"South\"", "3"}, {"<none>"}}},
        Case{"=GROUPBY(A1:A5,B1:B5,\" topla \")", {{"\"North\"", "6"}}},
        Case{"=GROUPBY(A1:A5,B1:B5,\"NOSUCH\")", {{"\"North\"", "#NAME?"}, {"1", "#NAME?"}}},
        Case{"=GROUPBY(A1:A5,B1:B5,LAMBDA(v,MAX(v)-MIN(v)))", {{"\"North\"", "4"}, {"1", "2"}}},
        Case{"=LET(f,LAMBDA(v,ROWS(v)),GROUPBY(A1:A5,B1:B5,f))", {{"\"North\"", "2"}}},
        Case{"=GROUPBY(A1:B5,B1:B5,\"SUM\")", {{"#VALUE!"}}},
        Case{"=GROUPBY(A1:A5,B1:B4,\"SUM\")", {{"#VALUE!"}}},
        Case{"=GROUPBY(A1:A5,B1:B5)", {{"#VALUE!"}}},
        Case{"=GROUPBY(A1:A5,B1:B5,1/0)", {{"#DIV/0!"}}}));

INSTANTIATE_TEST_SUITE_P(
    PivotBy, Group,
    ::testing::Values(
        Case{"=PIVOTBY({\"x\";\"x\";\"y\"},{\"p\";\"q\";\"p\"},{1;2;3},\"SUM\")",
             {{"\"\"", "\"p\"", "\"q\"", "\"Total\""},
              {"\"x\"", "1", "2", "3"},
              {"\"y\"", "3", "\"\"", "3"},
              {"\"Total\"", "4", "2", "6"}}},
        Case{"=PIVOTBY({\"x\";\"x\";\"y\"},{\"p\";\"q\";\"p\"},{1;2;3},\"SUM\",,0)",
             {{"\"\"", "\"p\"", "\"q\"", "\"Total\""},
              {"\"x\"", "1", "2", "3"},
              {"\"y\"", "3", "\"\"", "3"},
              {"<none>"}}},
        Case{"=PIVOTBY({\"x\";\"x\";\"y\"},{\"p\";\"q\";\"p\"},{1;2;3},\"SUM\",,,,0)",
             {{"\"\"", "\"p\"", "\"q\"", "<none>"}, {"\"x\"", "1", "2", "<none>"}}},
        Case{"=PIVOTBY({\"x\";\"x\";\"y\"},{\"p\";\"q\";\"p\"},{1;2;3},\"COUNT\",,0.5,,0)",
             {{"\"\"", "\"p\"", "\"q\"", "<none>"},
              {"\"x\"", "1", "1", "<none>"},
              {"\"y\"", "1", "\"\"", "<none>"},
              {"<none>"}}},
        Case{"=PIVOTBY({\"x\";\"y\"},{\"p\";\"q\"},{1;2;3},\"SUM\")", {{"#VALUE!"}}},
        Case{"=PIVOTBY({\"x\";\"y\"},{\"p\";\"q\"},{1;2},\"SUM\",,\"a\")", {{"#VALUE!"}}},
        Case{"=PIVOTBY({\"x\";\"y\"},{\"p\";\"q\"},{1;2})", {{"#VALUE!"}}}));

}  // namespace
}  // namespace velmora_formula::testing
