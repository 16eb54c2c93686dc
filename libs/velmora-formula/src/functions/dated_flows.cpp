// XNPV and XIRR (cash flows on arbitrary dates), VDB (variable declining
// balance over any span of periods) and ISPMT.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "../unicode.h"
#include "arg_reader.h"
#include "dates_calendar.h"
#include "dated_flows.h"
#include "families.h"
#include "walk_limit.h"

namespace velmora_formula::functions {

namespace {

std::optional<std::int64_t> parse_i64(std::string_view s) {
  if (s.empty()) return std::nullopt;
  std::size_t at = s[0] == '+' ? 1 : 0;
  std::int64_t v = 0;
  const char* end = s.data() + s.size();
  auto r = std::from_chars(s.data() + at, end, v);
  if (at == s.size() || s[at] == '-' || r.ec != std::errc() || r.ptr != end) {
    return std::nullopt;
  }
  return v;
}

// A y-m-d text, the day allowed past the month's end (it runs on). Nothing
// when the text has another shape; #VALUE! for a year outside the calendar.
std::optional<std::variant<double, CellError>> ymd_serial(std::string_view text) {
  const std::size_t a = text.find('-');
  if (a == std::string_view::npos) return std::nullopt;
  const std::size_t b = text.find('-', a + 1);
  if (b == std::string_view::npos || text.find('-', b + 1) != std::string_view::npos) {
    return std::nullopt;
  }
  const auto y = parse_i64(text.substr(0, a)), m = parse_i64(text.substr(a + 1, b - a - 1)),
             d = parse_i64(text.substr(b + 1));
  if (!y || !m || !d || *m < 1 || *m > 12 || *d < 1 || *d > 31) return std::nullopt;
  if (*y < kMinYear || *y > kMaxYear) return std::variant<double, CellError>(CellError::Value);
  const std::int64_t first = days_from_civil(*y, static_cast<std::uint32_t>(*m), 1);
  return std::variant<double, CellError>(static_cast<double>(first + *d - 1));
}

}  // namespace

std::variant<std::vector<double>, CellError> collect_date_serials(const ArgValue* arg) {
  std::vector<double> out;
  if (!arg) return out;
  std::optional<CellError> failure;
  arg->for_each([&](const CellValue& v) {
    if (failure) return;
    if (v.is_number()) {
      out.push_back(std::trunc(v.number()));
    } else if (v.is_error()) {
      failure = v.error();
    } else if (v.is_text()) {
      const std::string_view t = unicode::trim_white_space(v.text());
      if (auto ymd = ymd_serial(t)) {
        if (const CellError* e = std::get_if<CellError>(&*ymd)) {
          failure = *e;
        } else {
          out.push_back(std::get<double>(*ymd));
        }
        return;
      }
      const auto x = parse_number_text(t);
      if (!x) {
        failure = CellError::Value;
      } else {
        out.push_back(std::trunc(*x));
      }
    }
  });
  if (failure) return *failure;
  return out;
}

std::optional<double> compute_vdb(bool no_switch, double cost, double salvage, double life,
                                  double start, double end, double factor) {
  if (cost <= salvage || std::fabs(end - start) < 1e-12) return 0.0;
  const double periods = std::ceil(life);
  const double rate = std::min(factor / life, 1.0);
  double value = cost, total = 0;
  WalkBudget budget;
  for (double p = 0; p < periods; ++p) {
    // Periods after the span add nothing, nor do any once the value sits at salvage.
    if (p >= end || value <= salvage) break;
    if (!budget.take()) return std::nullopt;
    const double ddb = std::min(rate * value, std::max(value - salvage, 0.0));
    double dep = ddb;
    if (!no_switch) {
      const double sl = life - p > 0 ? std::max(value - salvage, 0.0) / (life - p) : 0;
      if (sl > ddb) dep = sl;
    }
    const double overlap = std::max(std::min(end, p + 1) - std::max(start, p), 0.0);
    if (overlap > 0) total = total + dep * overlap;
    value = std::max(value - dep, salvage);
  }
  return total;
}

namespace {

FnResult vdb(std::string_view, std::span<const ArgValue> args) {
  ArgReader in(args);
  const double cost = in.number(0), salvage = in.number(1), life = in.number(2),
               start = in.number(3), end = in.number(4);
  const double factor = in.number_or(5, 2);
  const bool no_switch = in.flag_or(6, false);
  if (in.failed()) return in.error();
  if (end > life || cost < 0 || salvage < 0 || life <= 0 || start < 0 || end < start ||
      factor <= 0) {
    return CellError::Num;
  }
  const auto r = compute_vdb(no_switch, cost, salvage, life, start, end, factor);
  if (!r) return CellError::Num;
  return number_result(*r);
}

FnResult ispmt(std::string_view, std::span<const ArgValue> args) {
  ArgReader in(args);
  const double rate = in.number(0), per = in.number(1), nper = in.number(2), pv = in.number(3);
  if (in.failed()) return in.error();
  if (nper == 0) return CellError::Div0;
  return number_result(pv * rate * (per / nper - 1));
}

double xnpv_sum(double rate, const std::vector<double>& v, const std::vector<double>& d) {
  double sum = 0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    sum += v[i] / std::pow(1 + rate, (d[i] - d[0]) / 365);
  }
  return sum;
}

// XIRR's flows of a range or array: an empty cell is a flow of 0, so each flow keeps its date
// (XNPV refuses the gap, as the file's program does); texts and truth values are left out.
std::variant<std::vector<double>, CellError> flows_of(ArgReader& in, std::span<const ArgValue> args, std::size_t i) {
  if (i >= args.size() || args[i].is_scalar()) {
    std::vector<double> listed = in.list(i);
    if (in.failed()) return in.error();
    return listed;
  }
  std::vector<double> out;
  std::optional<CellError> failure;
  args[i].for_each([&](const CellValue& v) {
    if (failure) return;
    if (v.is_error()) failure = v.error();
    else if (v.is_number()) out.push_back(v.number());
    else if (v.is_empty()) out.push_back(0);
  });
  if (failure) return *failure;
  return out;
}

// Whether the flows and dates read apart leave members out at different places, which would
// pair the later flows with other dates: the counts then differ in truth (#NUM!).
bool misaligned(std::span<const ArgValue> args, std::size_t flows, std::size_t dates, bool blank_is_flow) {
  if (dates >= args.size() || args[flows].is_scalar() || args[flows].size() != args[dates].size()) return false;
  for (std::size_t i = 0; i < args[flows].size(); ++i) {
    const CellValue &v = args[flows].at(i), &d = args[dates].at(i);
    const bool flow = v.is_number() || (blank_is_flow && v.is_empty());
    if (flow != (d.is_number() || d.is_text())) return true;
  }
  return false;
}

FnResult xnpv(std::string_view, std::span<const ArgValue> args) {
  ArgReader in(args);
  const double rate = in.number(0);
  const std::vector<double> values = in.list(1);
  if (in.failed()) return in.error();
  auto dates = collect_date_serials(args.size() > 2 ? &args[2] : nullptr);
  if (const CellError* e = std::get_if<CellError>(&dates)) return *e;
  const auto& d = std::get<std::vector<double>>(dates);
  if (rate <= -1 || values.empty() || values.size() != d.size() || misaligned(args, 1, 2, false)) {
    return CellError::Num;
  }
  return number_result(xnpv_sum(rate, values, d));
}

FnResult xirr(std::string_view, std::span<const ArgValue> args) {
  ArgReader in(args);
  auto flows = flows_of(in, args, 0);
  if (const CellError* e = std::get_if<CellError>(&flows)) return *e;
  const std::vector<double>& v = std::get<std::vector<double>>(flows);
  auto dates = collect_date_serials(args.size() > 1 ? &args[1] : nullptr);
  if (const CellError* e = std::get_if<CellError>(&dates)) return *e;
  const double guess = in.number_or(2, 0.1);
  if (in.failed()) return in.error();
  const auto& d = std::get<std::vector<double>>(dates);
  if (v.size() < 2 || v.size() != d.size() || misaligned(args, 0, 1, true)) return CellError::Num;
  if (std::none_of(v.begin(), v.end(), [](double x) { return x > 0; }) ||
      std::none_of(v.begin(), v.end(), [](double x) { return x < 0; })) {
    return CellError::Num;
  }
  std::vector<double> t(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) t[i] = (d[i] - d[0]) / 365;
  // The value at rate r, its slope, and the size of the discounted flows it sums: a rate
  // is a root when the value is zero against that size, so that cents and millions
  // settle on the same rate. One power per flow serves all three.
  struct Point {
    double value = 0, slope = 0, size = 0;
    bool settled() const { return std::fabs(value) < 1e-14 * size; }
  };
  auto at = [&](double r) {
    Point p;
    for (std::size_t i = 0; i < v.size(); ++i) {
      const double term = v[i] / std::pow(1 + r, t[i]);
      p.value += term;
      p.slope -= t[i] * term / (1 + r);
      p.size += std::fabs(term);
    }
    return p;
  };
  double r = guess > -0.99 ? guess : 0.1;
  for (int round = 0; round < 100; ++round) {
    const Point p = at(r);
    if (p.settled()) return number_result(r);
    if (std::fabs(p.slope) < 1e-14) break;
    const double next = r - p.value / p.slope;
    if (next <= -0.999999 || !std::isfinite(next)) break;
    if (std::fabs(next - r) < 1e-10) return number_result(next);
    r = next;
  }
  double lo = -0.99, hi = 10;
  double flo = at(lo).value;
  const double fhi = at(hi).value;
  if (std::signbit(flo) == std::signbit(fhi)) return CellError::Num;
  for (int round = 0; round < 100; ++round) {
    const double mid = (lo + hi) / 2;
    const Point m = at(mid);
    if (m.settled() || hi - lo < 1e-10) return number_result(mid);
    if (std::signbit(m.value) == std::signbit(flo)) {
      lo = mid;
      flo = m.value;
    } else {
      hi = mid;
    }
  }
  return number_result((lo + hi) / 2);
}

constexpr FunctionRow kRows[] = {
    {"VDB", Level::StatsFinance, 0, Shape::Scalar, false, vdb, "v"},
    {"ISPMT", Level::StatsFinance, 0, Shape::Scalar, false, ispmt, "v"},
    {"XNPV", Level::StatsFinance, 0, Shape::Scalar, false, xnpv, "vrr"},
    {"XIRR", Level::StatsFinance, 0, Shape::Scalar, false, xirr, "rrv"},
};

}  // namespace

std::span<const FunctionRow> dated_flow_functions() { return kRows; }

}  // namespace velmora_formula::functions
