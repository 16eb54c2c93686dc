#include "velmora/model/workbook/format_code.h"

#include <gtest/gtest.h>

namespace velmora_model::calc {
namespace {

TEST(FormatCodeKind, Table) {
  struct Case {
    const char* code;
    FormatKind kind;
  };
  const Case cases[] = {
      {"", FormatKind::Number},
      {"General", FormatKind::Number},
      {"0.00", FormatKind::Number},
      {"#,##0.00;[Red](#,##0.00)", FormatKind::Number},
      {"0.00E+00", FormatKind::Number},
      {"@", FormatKind::Number},
      {"\"days\" 0", FormatKind::Number},           // quoted letters
      {"0\\d", FormatKind::Number},                 // an escaped letter
      {"[$-409]0.00", FormatKind::Number},          // a locale in brackets
      {"_(* #,##0_);_(* \\(#,##0\\)", FormatKind::Number},
      {"m/d/yyyy", FormatKind::Date},
      {"d-mmm-yy", FormatKind::Date},
      {"mmm-yy", FormatKind::Date},
      {"mmmm", FormatKind::Date},
      {"DD.MM.YYYY", FormatKind::Date},
      {"m/d/yyyy h:mm", FormatKind::Date},
      {"[$-41F]d mmmm yyyy dddd", FormatKind::Date},
      {"h:mm", FormatKind::Time},
      {"h:mm AM/PM", FormatKind::Time},
      {"h:mm:ss a/p", FormatKind::Time},
      {"mm:ss", FormatKind::Time},                  // minutes before seconds
      {"mm:ss.0", FormatKind::Time},
      {"[h]:mm:ss", FormatKind::Time},
      {"[mm]:ss", FormatKind::Time},
      {"[Red][h]:mm", FormatKind::Time},
      {"h:mm;@", FormatKind::Time},                 // only the first section counts
      {"0;d-mmm", FormatKind::Number},
  };
  for (const Case& c : cases) EXPECT_EQ(format_code_kind(c.code), c.kind) << c.code;
}

}  // namespace
}  // namespace velmora_model::calc
