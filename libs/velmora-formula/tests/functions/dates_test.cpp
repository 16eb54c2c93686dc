// Serial numbers and the calendar helpers, and the date and time functions:
// range limits, truncation, the closed-form day walks against a step-by-step walk.
#include <gtest/gtest.h>

#include "functions/dates_calendar.h"
#include "text_fixture.h"

namespace velmora_formula::testing {
namespace {

using functions::NaiveDate;

std::string date_text(std::optional<NaiveDate> d) {
  if (!d) return "none";
  return std::to_string(d->year) + "-" + std::to_string(d->month) + "-" + std::to_string(d->day);
}

TEST(DateSerials, MapToTheProlepticCalendar) {
  const std::pair<double, std::string> cases[] = {
      {60, "1900-2-28"},       {61, "1900-3-1"},          {0, "1899-12-30"},
      {-1, "1899-12-29"},      {0.75, "1899-12-30"},      {-0.5, "1899-12-30"},
      {-1.5, "1899-12-29"},    {45351, "2024-2-29"},      {25569, "1970-1-1"},
      {95051805, "262142-12-31"}, {-96439724, "-262144-12-31"}, {95051806, "none"},
      {-96439725, "none"},     {1e300, "none"},           {-INFINITY, "none"},
      {NAN, "none"},
  };
  for (const auto& [serial, want] : cases) {
    EXPECT_EQ(date_text(functions::serial_to_naive_date(serial)), want) << serial;
  }
  EXPECT_EQ(functions::naive_date_to_serial({2024, 2, 29}), 45351);
  EXPECT_EQ(functions::naive_date_to_serial({0, 1, 1}), -693959);
}

TEST(DateSerials, MonthLengthsAndDays360) {
  EXPECT_EQ(functions::days_in_month(2024, 2), 29);
  EXPECT_EQ(functions::days_in_month(1900, 2), 28);
  EXPECT_EQ(functions::days_in_month(2000, 2), 29);
  EXPECT_EQ(functions::days_in_month(2023, 12), 31);
  struct Span {
    NaiveDate start, end;
    std::int64_t us, european;
  };
  const Span spans[] = {
      {{2023, 1, 31}, {2023, 3, 31}, 60, 60},
      {{2023, 1, 30}, {2023, 3, 31}, 60, 60},
      {{2023, 1, 15}, {2023, 3, 31}, 76, 75},
      {{2023, 2, 28}, {2023, 3, 31}, 33, 32},
      {{2023, 3, 31}, {2023, 1, 15}, -75, -75},
  };
  for (const Span& s : spans) {
    EXPECT_EQ(functions::days360_calc(s.start, s.end, false), s.us);
    EXPECT_EQ(functions::days360_calc(s.start, s.end, true), s.european);
  }
}

void expect_all(const std::vector<FnCase>& cases) {
  for (const FnCase& c : cases) EXPECT_EQ(eval_row({}, c.formula), c.expected) << c.formula;
}

TEST(DateFunctions, BuildingAndTakingApart) {
  expect_all({
      {"=DATE(2024,2,29)", "45351"},
      // Months and days roll over; years 0 to 1899 count from 1900.
      {"=DATE(2023,2,29)=DATE(2023,3,1)", "TRUE"},
      {"=DATE(2024,2,30)=DATE(2024,3,1)", "TRUE"},
      {"=DATE(2024,13,1)=DATE(2025,1,1)", "TRUE"},
      {"=DATE(2024,3,0)=DATE(2024,2,29)", "TRUE"},
      {"=DATE(2023,0,10)=DATE(2022,12,10)", "TRUE"},
      {"=DATE(2024,-3,1)=DATE(2023,9,1)", "TRUE"},
      {"=DATE(2024,1,-400)=DATE(2022,11,26)", "TRUE"},
      {"=DATE(2024.9,1.9,1.9)=DATE(2024,1,1)", "TRUE"},
      {"=DATE(1900,1,1)", "2"},
      {"=DATE(1900,3,1)", "61"},
      {"=DATE(1900,1,0)", "1"},
      {"=DATE(1900,1,-1)", "#NUM!"},
      {"=DATE(9999,13,-1)", "#NUM!"},
      {"=DATE(99,1,1)=DATE(1999,1,1)", "TRUE"},
      {"=DATE(0,1,1)=DATE(1900,1,1)", "TRUE"},
      {"=DATE(1899,12,31)=DATE(3799,12,31)", "TRUE"},
      {"=DATE(-1,1,1)", "#NUM!"},
      {"=DATE(10000,1,1)", "#NUM!"},
      {"=DATE(9999,12,31)", "2958465"},
      {"=DATE(2024,1E300,1)", "#NUM!"},
      {"=DATE(NA(),1)", "#N/A"},
      {"=DATE(2023,1)", "#VALUE!"},
      {"=YEAR(0)", "1899"},
      {"=MONTH(0)", "12"},
      {"=DAY(0)", "30"},
      {"=YEAR(-1)", "1899"},
      {"=DAY(-1)", "29"},
      {"=DAY(45351.9)", "29"},
      {"=YEAR(1E10)", "#NUM!"},
      {"=WEEKDAY(45351)", "5"},
      {"=WEEKDAY(45351,1)", "5"},
      {"=WEEKDAY(45351,2)", "4"},
      {"=WEEKDAY(45351,3)", "3"},
      {"=WEEKDAY(45351,11)", "4"},
      {"=WEEKDAY(45351,14)", "1"},
      {"=WEEKDAY(45351,17)", "5"},
      {"=WEEKDAY(45351,4)", "#NUM!"},
      {"=WEEKDAY(45351,\"x\")", "#VALUE!"},
      // A type left out between commas, as an empty cell, is the type 0, which is none.
      {"=WEEKDAY(45351,)", "#NUM!"},
      {"=WEEKDAY(45351,A1)", "#NUM!"},
      {"=WEEKNUM(45351,A1)", "#NUM!"},
      {"=WEEKDAY(0)", "7"},
      {"=WEEKNUM(DATE(2021,1,1))", "1"},
      {"=WEEKNUM(DATE(2021,1,3))", "2"},
      {"=WEEKNUM(DATE(2021,1,3),2)", "1"},
      {"=WEEKNUM(DATE(2021,1,3),11)", "1"},
      {"=WEEKNUM(DATE(2021,1,3),17)", "2"},
      {"=WEEKNUM(DATE(2021,1,3),21)", "53"},
      {"=WEEKNUM(DATE(2024,12,31),12)", "54"},
      {"=WEEKNUM(DATE(2024,12,31),16)", "53"},
      {"=WEEKNUM(DATE(2024,12,31),3)", "#NUM!"},
      {"=ISOWEEKNUM(DATE(2021,1,1))", "53"},
      {"=ISOWEEKNUM(DATE(2026,12,31))", "53"},
      {"=ISOWEEKNUM(DATE(2024,12,30))", "1"},
      {"=ISOWEEKNUM(DATE(2024,2,29))", "9"},
      {"=DAYS(10.9,2.1)", "8"},
      {"=DAYS(1)", "#VALUE!"},
      {"=DAYS360(DATE(2023,1,15),DATE(2023,3,31))", "76"},
      {"=DAYS360(DATE(2023,1,15),DATE(2023,3,31),TRUE)", "75"},
      {"=DAYS360(DATE(2023,1,15),DATE(2023,3,31),\"x\")", "#VALUE!"},
      // February's last day starts as the 30th in the US method only; an end in February stays.
      {"=DAYS360(DATE(2011,2,28),DATE(2011,3,31))", "30"},
      {"=DAYS360(DATE(2012,2,29),DATE(2012,3,31))", "30"},
      {"=DAYS360(DATE(2011,2,28),DATE(2011,3,15))", "15"},
      {"=DAYS360(DATE(2011,2,28),DATE(2012,2,29))", "359"},
      {"=DAYS360(DATE(2012,1,15),DATE(2012,2,29))", "44"},
      {"=DAYS360(DATE(2012,2,28),DATE(2012,3,31))", "33"},
      {"=DAYS360(DATE(2011,2,28),DATE(2011,3,31),TRUE)", "32"},
  });
}

TEST(DateFunctions, MonthSteps) {
  expect_all({
      {"=EDATE(DATE(2023,1,31),1)=DATE(2023,2,28)", "TRUE"},
      {"=EOMONTH(DATE(2023,1,15),0)=DATE(2023,1,31)", "TRUE"},
      {"=EOMONTH(DATE(2024,3,10),-1)=DATE(2024,2,29)", "TRUE"},
      {"=EDATE(DATE(2023,1,31),-13)=DATE(2021,12,31)", "TRUE"},
      {"=EDATE(DATE(2023,1,31),1E15)", "#NUM!"},
      // Date results run on past 9999-12-31 up to the calendar's last day, and no further.
      {"=EDATE(DATE(9999,12,1),1)", "2958466"},
      {"=EOMONTH(DATE(9999,12,1),1)", "2958496"},
      {"=WORKDAY(DATE(9999,12,31),1)", "2958468"},
      {"=EOMONTH(95051790,0)", "95051805"},
      {"=EOMONTH(95051790,1)", "#NUM!"},
      {"=EDATE(95051805,1)", "#NUM!"},
      {"=EDATE(-96439724,-1)", "#NUM!"},
      {"=EDATE(DATE(2023,1,31),-1E15)", "#NUM!"},
      {"=EDATE(NA())", "#VALUE!"},
      {"=EOMONTH(NA(),1)", "#N/A"},
  });
}

TEST(DateFunctions, TimeOfDay) {
  expect_all({
      {"=HOUR(0.75)", "18"},
      {"=MINUTE(0.5+1/1440)", "1"},
      {"=SECOND(0.99999999)", "0"},
      {"=HOUR(0.99999999)", "0"},
      {"=HOUR(-0.25)", "18"},
      {"=SECOND(1/86400*1.5)", "2"},
      // Decimal ties the binary serial misses by an ulp, alone and after a date.
      {"=SECOND(30.5/86400)", "31"},
      {"=SECOND(45351+30.5/86400)", "31"},
      {"=SECOND(TIMEVALUE(\"0:00:59.5\"))", "0"},
      {"=MINUTE(TIMEVALUE(\"0:00:59.5\"))", "1"},
      {"=HOUR(45351+3599.5/86400)", "1"},
      {"=SECOND(30.4/86400)", "30"},
      {"=HOUR(-1-0.25)", "18"},
      {"=HOUR(1E20)", "0"},
      {"=TIME(12,30,0)", "0.5208333333333334"},
      {"=TIME(-1,0,0)", "#NUM!"},
      {"=TIME(0,-30,3600)", "0.020833333333333332"},
      {"=TIME(25,0,0)", "0.041666666666666664"},
      {"=TIME(1,2)", "#VALUE!"},
  });
}

TEST(DateFunctions, DifferencesAndWorkingDays) {
  expect_all({
      {"=DATEDIF(DATE(2020,1,31),DATE(2020,3,1),\"M\")", "1"},
      {"=DATEDIF(DATE(2020,1,31),DATE(2020,3,1),\"d\")", "30"},
      {"=DATEDIF(DATE(2020,1,31),DATE(2020,3,1),\" Y \")", "0"},
      {"=DATEDIF(DATE(2020,1,31),DATE(2021,1,31),\"Y\")", "1"},
      {"=DATEDIF(DATE(2020,1,31),DATE(2020,3,1),\"md\")", "-1"},
      {"=DATEDIF(DATE(2020,1,31),DATE(2020,2,28),\"md\")", "28"},
      {"=DATEDIF(DATE(2019,5,15),DATE(2021,3,10),\"MD\")", "23"},
      {"=DATEDIF(DATE(2019,5,15),DATE(2021,3,10),\"YM\")", "9"},
      {"=DATEDIF(DATE(2019,5,15),DATE(2021,3,10),\"YD\")", "299"},
      {"=DATEDIF(DATE(2020,1,31),DATE(2020,3,1),\"YD\")", "30"},
      {"=DATEDIF(DATE(2019,3,1),DATE(2020,2,29),\"yd\")", "365"},
      {"=DATEDIF(DATE(2020,2,29),DATE(2021,2,28),\"yd\")", "365"},
      {"=DATEDIF(DATE(2020,2,29),DATE(2021,3,1),\"yd\")", "0"},
      {"=DATEDIF(DATE(2020,1,31),DATE(2020,3,1),\"x\")", "#NUM!"},
      {"=DATEDIF(DATE(2020,3,1),DATE(2020,1,31),\"D\")", "#NUM!"},
      // An error given for the unit wins over dates in the wrong order.
      {"=DATEDIF(DATE(2020,3,1),DATE(2020,1,31),NA())", "#N/A"},
      {"=DATEDIF(NA(),1)", "#VALUE!"},
      {"=NETWORKDAYS(DATE(2024,2,5),DATE(2024,2,11))", "5"},
      {"=NETWORKDAYS(DATE(2024,2,11),DATE(2024,2,5))", "-5"},
      {"=NETWORKDAYS(DATE(2024,2,5),DATE(2024,2,11),DATE(2024,2,6))", "4"},
      {"=NETWORKDAYS(DATE(2024,2,5),DATE(2024,2,11),{45328,45329,45333})", "3"},
      {"=NETWORKDAYS(DATE(2024,2,5),DATE(2024,2,11),\"x\")", "#VALUE!"},
      {"=WORKDAY(DATE(2024,2,9),1,DATE(2024,2,12))=DATE(2024,2,13)", "TRUE"},
      {"=WORKDAY(DATE(2024,2,13),-1,DATE(2024,2,12))=DATE(2024,2,9)", "TRUE"},
      {"=NETWORKDAYS(DATE(2024,2,10),DATE(2024,2,11))", "0"},
      {"=WORKDAY(DATE(2024,2,9),1)=DATE(2024,2,12)", "TRUE"},
      {"=WORKDAY(DATE(2024,2,10),0)=DATE(2024,2,10)", "TRUE"},
      {"=WORKDAY(DATE(2024,2,12),-1)=DATE(2024,2,9)", "TRUE"},
      {"=WORKDAY(DATE(2024,2,10),-1)=DATE(2024,2,9)", "TRUE"},
      {"=WORKDAY(1,1E18)", "#NUM!"},
      {"=WORKDAY(95051800,10)", "#NUM!"},

      {"=EDATE(-96439724,0)", "-96439724"},
      {"=YEARFRAC(DATE(2023,1,1),DATE(2024,1,1),1)", "1"},
      {"=YEARFRAC(DATE(2024,1,1),DATE(2024,7,1),1)", "0.4972677595628415"},
      {"=YEARFRAC(DATE(2023,3,1),DATE(2024,2,28),1)", "0.9972602739726028"},
      {"=YEARFRAC(DATE(2024,2,29),DATE(2025,2,28),1)", "0.9972677595628415"},
      {"=YEARFRAC(DATE(2023,2,28),DATE(2024,2,29),1)", "1.0013679890560876"},
      {"=YEARFRAC(DATE(2020,1,15),DATE(2023,6,30),1)", "3.455167693360712"},
      {"=YEARFRAC(DATE(2024,1,1),DATE(2023,1,1))", "1"},
      {"=YEARFRAC(DATE(2023,1,1),DATE(2024,1,1),5)", "#NUM!"},
      {"=YEARFRAC(DATE(2023,1,15),DATE(2023,3,31),4)", "0.20833333333333334"},
      // US 30/360: the last day of February counts as the 30th (as LibreOffice
      // counts, except that it keeps the 31st after it: 31 days in the second).
      {"=YEARFRAC(DATE(2023,2,28),DATE(2026,3,19),0)*360", "1099"},
      {"=YEARFRAC(DATE(2023,2,28),DATE(2023,3,31),0)*360", "30"},
      {"=YEARFRAC(DATE(2024,2,29),DATE(2025,2,28),0)", "1"},
  });
}

// The closed forms agree with walking one day at a time (dates past the first serial: NETWORKDAYS refuses
// a date before the first serial).
TEST(DateFunctions, WorkingDayClosedFormsMatchTheWalk) {
  const auto weekday = [](std::int64_t day) {
    const int w = functions::weekday_sunday_first(day);
    return w != 1 && w != 7;
  };
  std::vector<CellText> cells;
  std::vector<std::string> expected;
  for (std::int64_t start = 30; start < 50; ++start) {
    for (std::int64_t n = -12; n <= 12; ++n) {
      std::int64_t d = start, left = n < 0 ? -n : n;
      while (left > 0) {
        d += n > 0 ? 1 : -1;
        if (weekday(d)) --left;
      }
      std::int64_t count = 0;
      for (std::int64_t k = std::min(start, start + n); k <= std::max(start, start + n); ++k) {
        count += weekday(k) ? 1 : 0;
      }
      const std::string row = std::to_string(cells.size() / 2 + 1);
      cells.push_back({"A" + row, "=WORKDAY(" + std::to_string(start) + "," + std::to_string(n) + ")"});
      cells.push_back({"B" + row, "=NETWORKDAYS(" + std::to_string(start) + "," +
                                      std::to_string(start + n) + ")"});
      expected.push_back(std::to_string(d));
      expected.push_back(std::to_string(n < 0 ? -count : count));
    }
  }
  Workbook wb = make_book({{"Sheet1", cells}});
  engine::recalculate_workbook(wb);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    EXPECT_EQ(shown_at(wb, 0, cells[i].ref), expected[i]) << cells[i].raw;
  }
}

}  // namespace
}  // namespace velmora_formula::testing
