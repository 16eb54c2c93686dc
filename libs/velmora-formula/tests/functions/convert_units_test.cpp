// CONVERT: the unit table, prefixes, temperatures, case-sensitive names.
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
      {"=CONVERT(1,\"HP\",\"W\")=550*0.3048*0.45359237*9.80665", "TRUE"},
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

// Metric prefixes on the units that take them (squared and cubed with the
// unit), binary ones on bit and byte only.
TEST(ConvertFunction, Prefixes) {
  const FnCase cases[] = {
      {"=CONVERT(1,\"kg\",\"g\")", "1000"},
      {"=CONVERT(1,\"mg\",\"g\")", "0.001"},
      {"=CONVERT(1,\"ug\",\"mg\")", "0.001"},
      {"=CONVERT(1,\"Mg\",\"kg\")", "1000"},
      {"=CONVERT(1,\"dam\",\"dm\")", "100"},
      {"=CONVERT(1,\"hPa\",\"Pa\")", "100"},
      {"=CONVERT(5,\"ms\",\"sec\")", "0.005"},
      {"=CONVERT(1,\"kcal\",\"cal\")", "1000"},
      {"=CONVERT(1,\"GWh\",\"MJ\")", "3600000"},
      {"=CONVERT(1,\"Mpc\",\"pc\")", "1e+06"},
      {"=CONVERT(1,\"kbyte\",\"byte\")", "1000"},
      {"=CONVERT(1,\"kibyte\",\"byte\")", "1024"},
      {"=CONVERT(1,\"Mibit\",\"kibit\")", "1024"},
      {"=CONVERT(1,\"Gibyte\",\"Mbit\")", "8589.934592"},
      {"=CONVERT(1,\"km2\",\"m2\")", "1e+06"},
      {"=CONVERT(1,\"km^2\",\"ha\")", "100"},
      {"=CONVERT(1,\"Mar\",\"m2\")", "1e+08"},
      {"=CONVERT(1,\"cm3\",\"ml\")", "1"},
      {"=CONVERT(1,\"m^3\",\"L\")", "1000"},
      {"=CONVERT(1,\"ft2\",\"m2\")", "0.09290304"},
      {"=CONVERT(1,\"in^3\",\"m3\")", "1.6387064e-05"},
      {"=CONVERT(1,\"yd^2\",\"ft2\")", "9"},
      // A prefix on a unit that takes none, a binary prefix elsewhere, a prefix alone.
      {"=CONVERT(1,\"kft\",\"m\")", "#N/A"},
      {"=CONVERT(1,\"Mmi\",\"m\")", "#N/A"},
      {"=CONVERT(1,\"kft2\",\"m2\")", "#N/A"},
      {"=CONVERT(1,\"kHP\",\"W\")", "#N/A"},
      {"=CONVERT(1,\"kmph\",\"m/s\")", "#N/A"},
      {"=CONVERT(1,\"khr\",\"s\")", "#N/A"},
      {"=CONVERT(1,\"kt\",\"g\")", "#N/A"},
      {"=CONVERT(1,\"kim\",\"m\")", "#N/A"},
      {"=CONVERT(1,\"k\",\"m\")", "#N/A"},
      {"=CONVERT(1,\"Mi\",\"bit\")", "#N/A"},
      // Case: prefixes and units are matched as written.
      {"=CONVERT(1,\"Kg\",\"g\")", "#N/A"},
      {"=CONVERT(1,\"Kibyte\",\"byte\")", "#N/A"},
      {"=CONVERT(1,\"kN\",\"N\")", "1000"},
      {"=CONVERT(1,\"kn\",\"m/s\")=1852/3600", "TRUE"},
      {"=CONVERT(1,\"MW\",\"mW\")", "1e+09"},
      // Units of different kinds.
      {"=CONVERT(1,\"km\",\"kg\")", "#N/A"},
      {"=CONVERT(1,\"m2\",\"m3\")", "#N/A"},
      {"=CONVERT(1,\"N\",\"J\")", "#N/A"},
      {"=CONVERT(1,\"T\",\"ga\")", "10000"},
      {"=CONVERT(1,\"dyn\",\"N\")", "1e-05"},
      {"=CONVERT(1,\"d\",\"hr\")", "24"},
  };
  for (const FnCase& c : cases) EXPECT_EQ(eval_row({}, c.formula), c.expected) << c.formula;
}

// Kelvin takes prefixes; Rankine and Reaumur are scales of their own.
TEST(ConvertFunction, TemperatureScales) {
  const FnCase cases[] = {
      {"=CONVERT(12,\"MK\",\"K\")", "1.2e+07"},
      {"=CONVERT(1,\"K\",\"mkel\")", "1000"},
      {"=ABS(CONVERT(1,\"mK\",\"C\")+273.149)<1E-9", "TRUE"},
      {"=ABS(CONVERT(1,\"Rank\",\"K\")-5/9)<1E-15", "TRUE"},
      {"=CONVERT(1,\"Reau\",\"C\")", "1.25"},
      {"=CONVERT(1,\"Reau\",\"K\")", "274.4"},
      {"=ABS(CONVERT(0,\"C\",\"Rank\")-491.67)<1E-9", "TRUE"},
      {"=CONVERT(12,\"MC\",\"K\")", "#N/A"},
      {"=CONVERT(1,\"kF\",\"C\")", "#N/A"},
      {"=CONVERT(1,\"mK\",\"m\")", "#N/A"},
  };
  for (const FnCase& c : cases) EXPECT_EQ(eval_row({}, c.formula), c.expected) << c.formula;
}

// The factors: exact definitions where a unit has one.
TEST(ConvertFunction, Factors) {
  const FnCase cases[] = {
      {"=CONVERT(1,\"cal\",\"J\")", "4.1868"},
      {"=CONVERT(1,\"c\",\"J\")", "4.184"},
      {"=ABS(CONVERT(1,\"kcal\",\"J\")-4186.8)<1E-9", "TRUE"},
      {"=CONVERT(1,\"admkn\",\"m/s\")=6080*0.3048/3600", "TRUE"},
      {"=CONVERT(1,\"Torr\",\"Pa\")=101325/760", "TRUE"},
      {"=CONVERT(1,\"mmHg\",\"Pa\")", "133.322387415"},
      {"=CONVERT(1,\"atm\",\"Pa\")", "101325"},
      {"=CONVERT(1,\"lbf\",\"N\")=0.45359237*9.80665", "TRUE"},
      {"=CONVERT(1,\"flb\",\"J\")=0.3048*0.45359237*9.80665", "TRUE"},
      {"=CONVERT(1,\"pond\",\"N\")", "0.00980665"},
      {"=ABS(CONVERT(1,\"sg\",\"g\")/14593.902937206-1)<1E-12", "TRUE"},
      {"=CONVERT(1,\"grain\",\"g\")", "0.06479891"},
      {"=ABS(CONVERT(1,\"stone\",\"lbm\")-14)<1E-12", "TRUE"},
      {"=CONVERT(1,\"brton\",\"uk_ton\")", "1"},
      {"=CONVERT(1,\"shweight\",\"lbm\")", "100"},
      {"=CONVERT(1E+24,\"u\",\"g\")", "1.660538782"},
      {"=CONVERT(1E+19,\"eV\",\"J\")", "1.602176487"},
      {"=CONVERT(1,\"ly\",\"m\")", "9460730472580800"},
      {"=ABS(CONVERT(1,\"pc\",\"m\")/3.0856775812815532E+16-1)<1E-12", "TRUE"},
      {"=CONVERT(1,\"ell\",\"in\")", "45"},
      {"=CONVERT(1,\"Picapt\",\"Pica\")", "1"},
      {"=CONVERT(1,\"pica\",\"Pica\")", "12"},
      {"=ABS(CONVERT(1,\"survey_mi\",\"m\")-6336000/3937)<1E-9", "TRUE"},
      {"=CONVERT(1,\"bushel\",\"m3\")", "0.03523907016688"},
      {"=CONVERT(1,\"regton\",\"ft3\")", "100"},
      {"=CONVERT(1,\"MTON\",\"ft3\")", "40"},
      {"=CONVERT(1,\"uk_gal\",\"l\")", "4.54609"},
      {"=CONVERT(1,\"HPh\",\"J\")=CONVERT(3600,\"h\",\"W\")", "TRUE"},
      {"=CONVERT(1,\"us_acre\",\"m2\")", "4046.8726098742522"},
      {"=CONVERT(1,\"Morgen\",\"ar\")", "25"},
  };
  for (const FnCase& c : cases) EXPECT_EQ(eval_row({}, c.formula), c.expected) << c.formula;
}

}  // namespace
}  // namespace velmora_formula::testing
