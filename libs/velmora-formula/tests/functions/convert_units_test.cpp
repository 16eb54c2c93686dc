// CONVERT: the unit table, temperatures, exact case-sensitive names.
#include <gtest/gtest.h>

#include "text_fixture.h"

namespace velmora_formula::testing {
namespace {

TEST(ConvertFunction, Table) {
  const FnCase cases[] = {
      {"=CONVERT(1,\"km\",\"mi\")=1000/1609.344", "TRUE"},
      {"=CONVERT(1,\"mi\",\"Nmi\")=1609.344/1852", "TRUE"},
      {"=CONVERT(100,\"C\",\"F\")", "212"},
      {"=CONVERT(0,\"cel\",\"K\")", "273.15"},
      {"=ABS(CONVERT(212,\"F\",\"kel\")-373.15)<1E-12", "TRUE"},
      {"=CONVERT(1,\"C\",\"m\")", "#N/A"},
      {"=CONVERT(1,\"m\",\"C\")", "#N/A"},
      {"=CONVERT(1,\"KM\",\"m\")", "#N/A"},
      {"=CONVERT(1,\"Km\",\"m\")", "#N/A"},
      {"=CONVERT(1,\"M\",\"m\")", "#N/A"},
      {"=CONVERT(1,\"MB\",\"kB\")", "1024"},
      {"=CONVERT(1,\"mb\",\"kB\")", "#N/A"},
      {"=CONVERT(1,\" kg \",\"g\")", "1000"},
      {"=CONVERT(1,\"k g\",\"g\")", "#N/A"},
      {"=CONVERT(1,\"kB\",\"B\")", "1024"},
      {"=CONVERT(8,\"bit\",\"byte\")", "1"},
      {"=CONVERT(1,\"at\",\"atm\")", "1"},
      {"=CONVERT(1,5,5)", "#N/A"},
      {"=CONVERT(1,\"kg\",\"m\")", "#N/A"},
      {"=CONVERT(1,\"hr\",\"mn\")", "60"},
      {"=CONVERT(1,\"gal\",\"L\")", "3.785411784"},
      {"=CONVERT(1,\"oz\",\"ozm\")", "#N/A"},
      {"=CONVERT(36,\"km/h\",\"m/s\")", "10"},
      {"=CONVERT(1,\"kWh\",\"J\")", "3600000"},
      {"=CONVERT(1,\"HP\",\"W\")", "745.69987158227"},
      {"=CONVERT(1,\"uk_ton\",\"t\")", "1.0160469088"},
      {"=CONVERT(1E300,\"TB\",\"bit\")", "#NUM!"},
      {"=CONVERT(50,\"F\",\"F\")", "50"},
      {"=CONVERT(NA(),\"m\",\"x\")", "#N/A"},
      {"=CONVERT(\"x\",\"m\",\"m\")", "#VALUE!"},
      {"=CONVERT(1,1/0,\"m\")", "#DIV/0!"},
      {"=CONVERT(1,\"m\")", "#VALUE!"},
  };
  for (const FnCase& c : cases) EXPECT_EQ(eval_row({}, c.formula), c.expected) << c.formula;
}

}  // namespace
}  // namespace velmora_formula::testing
