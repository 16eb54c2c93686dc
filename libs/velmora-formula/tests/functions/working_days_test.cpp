// NETWORKDAYS.INTL and WORKDAY.INTL through formulas, and their closed forms
// against a day-by-day walk over every weekend code and mask.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "../../src/functions/dates_calendar.h"
#include "../../src/functions/working_days.h"
#include "math_fixture.h"

namespace velmora_formula::testing {
namespace {

const std::vector<CellText> kCells = {
    {"A1", "45369"}, {"A3", "45369"}, {"B1", "x"}, {"C1", "=NA()"}, {"D1", "45367"},
};

TEST(WorkingDays, Table) {
  const FormulaCase cases[] = {
      {"=WORKDAY.INTL(45366,1)", "45369"},
      {"=WORKDAY.INTL(45366,1,7)", "45368"},
      {"=WORKDAY.INTL(45366,-1)", "45365"},
      {"=WORKDAY.INTL(45367,0)", "45367"},
      {"=WORKDAY.INTL(45367,0.9)", "45367"},
      {"=WORKDAY.INTL(45366,1,1,A1:A3)", "45370"},
      {"=WORKDAY.INTL(45366,1,\"0000000\")", "45367"},
      {"=NETWORKDAYS.INTL(45366,45372)", "5"},
      {"=NETWORKDAYS.INTL(45372,45366)", "-5"},
      {"=NETWORKDAYS.INTL(45366,45372,1,A1:A3)", "4"},
      {"=NETWORKDAYS.INTL(45372,45366,1,A1:A3)", "-4"},
      {"=NETWORKDAYS.INTL(45366,45372,1,D1)", "5"},
      {"=NETWORKDAYS.INTL(45366,45372,\"0000011\")", "5"},
      {"=NETWORKDAYS.INTL(45366,45372,\" 0000011 \")", "5"},
      {"=NETWORKDAYS.INTL(45366,45372,\"1111111\")", "#VALUE!"},
      {"=NETWORKDAYS.INTL(45366,45372,\"1\")", "#VALUE!"},
      {"=NETWORKDAYS.INTL(45366,45372,REPT(\"0\",100000))", "#VALUE!"},
      {"=NETWORKDAYS.INTL(45366,45372,\"0000011\"&\"\u00e9\")", "#VALUE!"},
      {"=NETWORKDAYS.INTL(45366,45372,\"000001x\")", "#VALUE!"},
      {"=NETWORKDAYS.INTL(45366,45372,2.9)=NETWORKDAYS.INTL(45366,45372,2)", "TRUE"},
      {"=NETWORKDAYS.INTL(45366,45372,8)", "#NUM!"},
      {"=NETWORKDAYS.INTL(45366,45372,TRUE)", "5"},
      {"=NETWORKDAYS.INTL(45366,45372,11)", "6"},
      {"=NETWORKDAYS.INTL(45366,45372,C1)", "#N/A"},
      {"=NETWORKDAYS.INTL(45366,45372,1,B1)", "#VALUE!"},
      {"=NETWORKDAYS.INTL(45366,45372,1,C1)", "#N/A"},
      {"=NETWORKDAYS.INTL(45366)", "#VALUE!"},
      {"=NETWORKDAYS.INTL(NA())", "#N/A"},
      {"=NETWORKDAYS.INTL(1E12,1)", "#NUM!"},
      {"=WORKDAY.INTL(1E12)", "#NUM!"},
      {"=WORKDAY.INTL(45366)", "#VALUE!"},
      // Beyond the calendar, either way, without overflow.
      {"=WORKDAY.INTL(45366,9.3E18)", "#NUM!"},
      {"=WORKDAY.INTL(45366,-9.3E18)", "#NUM!"},
      {"=WORKDAY.INTL(45366,-1E300)", "#NUM!"},
      {"=WORKDAY.INTL(95051805,1,\"0000000\")", "#NUM!"},
      {"=WORKDAY.INTL(95051804,1,\"0000000\")", "95051805"},
      {"=WORKDAY.INTL(-96439724,-1,\"0000000\")", "#NUM!"},
      {"=NETWORKDAYS.INTL(-96439724,95051805,\"0000000\")", "191491530"},
  };
  for (const auto& c : cases) EXPECT_EQ(eval_exact(kCells, c.formula), c.expected) << c.formula;
}

using functions::WeekendMask;

bool weekend(const WeekendMask& m, std::int64_t day) {
  return m[static_cast<std::size_t>((((day - 2) % 7) + 7) % 7)];
}

std::int64_t walk_count(std::int64_t a, std::int64_t b, const WeekendMask& m,
                        const std::set<std::int64_t>& hs) {
  std::int64_t n = 0;
  for (std::int64_t d = std::min(a, b); d <= std::max(a, b); ++d) {
    if (!weekend(m, d) && !hs.count(d)) ++n;
  }
  return b < a ? -n : n;
}

std::optional<std::int64_t> walk_add(std::int64_t start, std::int64_t days, const WeekendMask& m,
                                     const std::set<std::int64_t>& hs) {
  std::int64_t d = start;
  std::int64_t left = days < 0 ? -days : days;
  const int dir = days < 0 ? -1 : 1;
  while (left > 0) {
    d += dir;
    if (d > functions::kMaxSerial || d < functions::kMinSerial) return std::nullopt;
    if (!weekend(m, d) && !hs.count(d)) --left;
  }
  return d;
}

std::vector<WeekendMask> all_masks() {
  std::vector<WeekendMask> out;
  for (int bits = 0; bits < 127; ++bits) {
    WeekendMask m{};
    for (int i = 0; i < 7; ++i) m[i] = (bits >> i) & 1;
    out.push_back(m);
  }
  return out;
}

TEST(WorkingDays, ClosedFormsEqualTheWalk) {
  std::mt19937_64 rng(144);
  const auto masks = all_masks();
  for (int round = 0; round < 3000; ++round) {
    const WeekendMask& m = masks[rng() % masks.size()];
    const std::int64_t start = 45000 + static_cast<std::int64_t>(rng() % 3700) - 1850;
    const std::int64_t span = round % 10 == 0 ? static_cast<std::int64_t>(rng() % 3653)
                                              : static_cast<std::int64_t>(rng() % 60);
    const std::int64_t end = rng() % 2 ? start + span : start - span;
    // Holidays on weekends and working days alike, with duplicates, leap days and out-of-range ones.
    std::vector<std::int64_t> raw;
    const int count = static_cast<int>(rng() % 25);
    for (int i = 0; i < count; ++i) {
      raw.push_back(std::min(start, end) - 5 + static_cast<std::int64_t>(rng() % (span + 10)));
    }
    raw.push_back(45351);  // 2024-02-29
    if (!raw.empty() && rng() % 2) raw.push_back(raw.front());
    std::vector<std::int64_t> hs = raw;
    std::sort(hs.begin(), hs.end());
    hs.erase(std::unique(hs.begin(), hs.end()), hs.end());
    const std::set<std::int64_t> set(hs.begin(), hs.end());
    ASSERT_EQ(functions::count_working_days(start, end, m, hs), walk_count(start, end, m, set))
        << round;
    const std::int64_t days = (rng() % 2 ? 1 : -1) * static_cast<std::int64_t>(rng() % (span + 3));
    ASSERT_EQ(functions::add_working_days(start, days, m, hs), walk_add(start, days, m, set))
        << round << " " << days;
  }
}

TEST(WorkingDays, EveryWeekendCodeAtTheCalendarEdges) {
  const int codes[] = {1, 2, 3, 4, 5, 6, 7, 11, 12, 13, 14, 15, 16, 17};
  const std::vector<std::int64_t> none;
  for (int code : codes) {
    const functions::ArgValue arg(functions::CellValue::from_number(code));
    auto parsed = functions::parse_weekend_mask(&arg);
    ASSERT_TRUE(std::holds_alternative<WeekendMask>(parsed)) << code;
    const WeekendMask m = std::get<WeekendMask>(parsed);
    EXPECT_EQ(std::count(m.begin(), m.end(), true), code < 10 ? 2 : 1) << code;
    for (std::int64_t days : {1, 2, 5, 11}) {
      const std::int64_t hi = functions::kMaxSerial - 3, lo = functions::kMinSerial + 3;
      EXPECT_EQ(functions::add_working_days(hi, days, m, none), walk_add(hi, days, m, {}))
          << code << " " << days;
      EXPECT_EQ(functions::add_working_days(lo, -days, m, none), walk_add(lo, -days, m, {}))
          << code << " " << days;
    }
  }
}

}  // namespace
}  // namespace velmora_formula::testing
