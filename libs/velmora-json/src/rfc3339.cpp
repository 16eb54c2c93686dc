#include "velmora/json/rfc3339.h"

#include <charconv>

namespace velmora_json {
namespace {

void append_padded(std::string& out, long long v, int width) {
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, v < 0 ? -v : v);
  if (v < 0) out.push_back('-');
  for (int k = static_cast<int>(res.ptr - buf); k < width; ++k) out.push_back('0');
  out.append(buf, res.ptr);
}

}  // namespace

std::string format_rfc3339(SystemTime t) {
  using namespace std::chrono;
  auto day = floor<days>(t);
  year_month_day ymd{day};
  auto in_day = t - day;
  auto secs = floor<seconds>(in_day);
  long long nanos = (in_day - secs).count();
  hh_mm_ss<seconds> hms{secs};
  std::string out;
  out.reserve(35);
  append_padded(out, static_cast<int>(ymd.year()), 4);
  out.push_back('-');
  append_padded(out, static_cast<unsigned>(ymd.month()), 2);
  out.push_back('-');
  append_padded(out, static_cast<unsigned>(ymd.day()), 2);
  out.push_back('T');
  append_padded(out, hms.hours().count(), 2);
  out.push_back(':');
  append_padded(out, hms.minutes().count(), 2);
  out.push_back(':');
  append_padded(out, hms.seconds().count(), 2);
  if (nanos != 0) {
    out.push_back('.');
    if (nanos % 1000000 == 0) append_padded(out, nanos / 1000000, 3);
    else if (nanos % 1000 == 0) append_padded(out, nanos / 1000, 6);
    else append_padded(out, nanos, 9);
  }
  out += "+00:00";
  return out;
}

std::string now_rfc3339() {
  return format_rfc3339(std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now()));
}

Result<SystemTime> parse_rfc3339(std::string_view s) {
  using namespace std::chrono;
  const Error bad(std::string("invalid RFC 3339 time stamp"));
  auto digits = [&](std::size_t at, std::size_t count, int& value) {
    if (at + count > s.size()) return false;
    value = 0;
    for (std::size_t k = 0; k < count; ++k) {
      char c = s[at + k];
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    return true;
  };
  int y, mo, d, h, mi, sec;
  if (!digits(0, 4, y) || s.size() < 19 || s[4] != '-' || !digits(5, 2, mo) || s[7] != '-' ||
      !digits(8, 2, d) || (s[10] != 'T' && s[10] != 't' && s[10] != ' ') || !digits(11, 2, h) ||
      s[13] != ':' || !digits(14, 2, mi) || s[16] != ':' || !digits(17, 2, sec))
    return bad;
  year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
  if (!ymd.ok() || h > 23 || mi > 59 || sec > 60) return bad;
  std::size_t i = 19;
  long long nanos = 0;
  if (i < s.size() && s[i] == '.') {
    ++i;
    std::size_t start = i;
    long long scale = 100000000;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      nanos += (s[i] - '0') * scale;
      scale /= 10;
      ++i;
    }
    if (i == start) return bad;
  }
  if (i >= s.size()) return bad;
  long long offset_minutes = 0;
  if (s[i] == 'Z' || s[i] == 'z') {
    ++i;
  } else if (s[i] == '+' || s[i] == '-') {
    int oh, om;
    if (!digits(i + 1, 2, oh) || i + 3 >= s.size() || s[i + 3] != ':' || !digits(i + 4, 2, om) ||
        oh > 23 || om > 59)
      return bad;
    offset_minutes = (oh * 60 + om) * (s[i] == '-' ? -1 : 1);
    i += 6;
  } else {
    return bad;
  }
  if (i != s.size()) return bad;
  SystemTime t = sys_days{ymd} + hours{h} + minutes{mi} + seconds{sec} + nanoseconds{nanos} -
                 minutes{offset_minutes};
  return t;
}

}  // namespace velmora_json
