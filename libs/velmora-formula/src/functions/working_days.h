// Working days under a weekly mask and a holiday list, in closed form: whole
// weeks times the working days per week, a remainder of at most six days, and
// the holidays counted by binary search. Equal to walking the calendar a day
// at a time, including where such a walk would leave the calendar (#NUM!).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "velmora/formula/arg_value.h"

namespace velmora_formula::functions {

// Weekend flags Monday first.
using WeekendMask = std::array<bool, 7>;
inline constexpr WeekendMask kSaturdaySunday = {false, false, false, false, false, true, true};

// The weekend argument: absent or empty Saturday and Sunday; a text of seven
// 0/1 characters (not all ones, else #VALUE!); otherwise a weekend number
// (1-7, 11-17; others #NUM!).
std::variant<WeekendMask, CellError> parse_weekend_mask(const ArgValue* arg);
// Whole serials of the holiday argument, sorted and distinct; blanks skipped,
// any other value must be a number.
std::variant<std::vector<std::int64_t>, CellError> collect_holiday_serials(const ArgValue* arg);

// Working days from start to end, both included, negated when end < start.
// Both days must be in the calendar.
std::int64_t count_working_days(std::int64_t start, std::int64_t end, const WeekendMask& mask,
                                std::span<const std::int64_t> holidays);
// The day `days` working days from start (start itself for 0); none when the
// walk would leave the calendar.
std::optional<std::int64_t> add_working_days(std::int64_t start, std::int64_t days,
                                             const WeekendMask& mask,
                                             std::span<const std::int64_t> holidays);

}  // namespace velmora_formula::functions
