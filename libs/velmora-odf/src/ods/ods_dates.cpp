#include "ods/ods_dates.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace velmora_odf::ods::detail {

namespace {

constexpr double kSecondsPerDay = 86400;
constexpr std::int64_t kNanosPerDay = 86'400'000'000'000;

// Days from 1970-01-01 of a proleptic Gregorian date.
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civil_from_days(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
}

const std::int64_t kEpoch = days_from_civil(1899, 12, 30);

// A run of digits at `at` of exactly `width` (or at least one when 0) as a number.
std::optional<std::uint64_t> digits(std::string_view text, std::size_t& at, std::size_t width = 0) {
  std::size_t end = at;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9' && end - at < 18) ++end;
  if (end == at || (width != 0 && end - at != width)) return std::nullopt;
  std::uint64_t v = 0;
  for (std::size_t i = at; i < end; ++i) v = v * 10 + static_cast<std::uint64_t>(text[i] - '0');
  at = end;
  return v;
}

bool take(std::string_view text, std::size_t& at, char c) {
  if (at < text.size() && text[at] == c) {
    ++at;
    return true;
  }
  return false;
}

// Seconds with an optional fraction ("05", "05.25").
std::optional<double> seconds(std::string_view text, std::size_t& at) {
  const std::size_t start = at;
  if (!digits(text, at)) return std::nullopt;
  if (take(text, at, '.') && !digits(text, at)) return std::nullopt;
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data() + start, text.data() + at, v);
  if (ec != std::errc() || end != text.data() + at) return std::nullopt;
  return v;
}

void append_padded(std::string& out, std::uint64_t v, int width) {
  char buf[24];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  for (int n = static_cast<int>(end - buf); n < width; ++n) out.push_back('0');
  out.append(buf, end);
}

// Whole seconds and nanoseconds of a time of day or duration, as ".fffffffff" trimmed.
void append_seconds(std::string& out, std::uint64_t nanos_of_minute) {
  append_padded(out, nanos_of_minute / 1'000'000'000, 2);
  std::uint64_t fraction = nanos_of_minute % 1'000'000'000;
  if (fraction == 0) return;
  int width = 9;
  while (fraction % 10 == 0) {
    fraction /= 10;
    --width;
  }
  out.push_back('.');
  append_padded(out, fraction, width);
}

}  // namespace

std::optional<double> serial_of_date_value(std::string_view text) {
  std::size_t at = 0;
  const auto y = digits(text, at, 4);
  if (!y || !take(text, at, '-')) return std::nullopt;
  const auto m = digits(text, at, 2);
  if (!m || !take(text, at, '-')) return std::nullopt;
  const auto d = digits(text, at, 2);
  if (!d || *y == 0 || *m < 1 || *m > 12 || *d < 1) return std::nullopt;
  const std::int64_t day = days_from_civil(static_cast<std::int64_t>(*y), static_cast<unsigned>(*m), static_cast<unsigned>(*d));
  std::int64_t back_y;
  unsigned back_m, back_d;
  civil_from_days(day, back_y, back_m, back_d);
  if (back_m != *m || back_d != *d) return std::nullopt;  // 31 April and its kin
  const auto serial = static_cast<double>(day - kEpoch);
  if (at == text.size()) return serial;
  if (!take(text, at, 'T')) return std::nullopt;
  const auto h = digits(text, at, 2);
  if (!h || !take(text, at, ':')) return std::nullopt;
  const auto mi = digits(text, at, 2);
  if (!mi || !take(text, at, ':')) return std::nullopt;
  const auto s = seconds(text, at);
  if (!s || *h > 24 || *mi > 59 || *s >= 61) return std::nullopt;
  // A zone after the time ("Z", "+02:00") names where the time was kept; the cell shows it as written.
  if (at != text.size() && text[at] != 'Z' && text[at] != '+' && text[at] != '-') return std::nullopt;
  return serial + (static_cast<double>(*h) * 3600 + static_cast<double>(*mi) * 60 + *s) / kSecondsPerDay;
}

std::optional<double> serial_of_time_value(std::string_view text) {
  std::size_t at = 0;
  const bool negative = take(text, at, '-');
  if (!take(text, at, 'P')) return std::nullopt;
  double total = 0;
  bool any = false, in_time = false;
  while (at < text.size()) {
    if (!in_time && take(text, at, 'T')) {
      in_time = true;
      continue;
    }
    const auto n = seconds(text, at);
    if (!n || at >= text.size()) return std::nullopt;
    const char unit = text[at++];
    if (!in_time && unit == 'D') total += *n * kSecondsPerDay;
    else if (in_time && unit == 'H') total += *n * 3600;
    else if (in_time && unit == 'M') total += *n * 60;
    else if (in_time && unit == 'S') total += *n;
    else return std::nullopt;
    any = true;
  }
  if (!any || !std::isfinite(total)) return std::nullopt;
  return (negative ? -total : total) / kSecondsPerDay;
}

std::optional<std::string> date_value_of(double serial) {
  if (!std::isfinite(serial) || std::fabs(serial) > 1e7) return std::nullopt;
  const double floor_day = std::floor(serial);
  auto nanos = static_cast<std::int64_t>(std::llround((serial - floor_day) * static_cast<double>(kNanosPerDay)));
  auto day = static_cast<std::int64_t>(floor_day) + kEpoch;
  if (nanos >= kNanosPerDay) {
    nanos -= kNanosPerDay;
    ++day;
  }
  std::int64_t y;
  unsigned m, d;
  civil_from_days(day, y, m, d);
  if (y < 1 || y > 9999) return std::nullopt;
  std::string out;
  append_padded(out, static_cast<std::uint64_t>(y), 4);
  out.push_back('-');
  append_padded(out, m, 2);
  out.push_back('-');
  append_padded(out, d, 2);
  if (nanos == 0) return out;
  const auto n = static_cast<std::uint64_t>(nanos);
  out.push_back('T');
  append_padded(out, n / 3'600'000'000'000, 2);
  out.push_back(':');
  append_padded(out, n / 60'000'000'000 % 60, 2);
  out.push_back(':');
  append_seconds(out, n % 60'000'000'000);
  return out;
}

std::optional<std::string> time_value_of(double serial) {
  // Nanoseconds of 100,000 days still fit 64 bits.
  if (!std::isfinite(serial) || std::fabs(serial) > 1e5) return std::nullopt;
  const auto nanos = static_cast<std::uint64_t>(std::llround(std::fabs(serial) * static_cast<double>(kNanosPerDay)));
  std::string out = serial < 0 && nanos != 0 ? "-PT" : "PT";
  append_padded(out, nanos / 3'600'000'000'000, 2);
  out.push_back('H');
  append_padded(out, nanos / 60'000'000'000 % 60, 2);
  out.push_back('M');
  append_seconds(out, nanos % 60'000'000'000);
  out.push_back('S');
  return out;
}

}  // namespace velmora_odf::ods::detail
