// FREQUENCY, LINEST, LOGEST, TREND and GROWTH: bin counts and the
// least-squares line with one explanatory variable.
#include <algorithm>
#include <cmath>
#include <numeric>

#include "families.h"
#include "numeric_args.h"

namespace velmora_formula::functions {

namespace {

using Numbers = std::variant<std::vector<double>, CellError>;

CellValue num(double x) { return CellValue::from_number(x); }
CellValue err(CellError e) { return CellValue::from_error(e); }

FnResult frequency(std::string_view, std::span<const ArgValue> args) {
  Numbers data_r = collect_arg_nums(args[0]);
  if (const CellError* e = std::get_if<CellError>(&data_r)) return *e;
  Numbers bins_r = collect_arg_nums(args[1]);
  if (const CellError* e = std::get_if<CellError>(&bins_r)) return *e;
  const auto& data = std::get<std::vector<double>>(data_r);
  const auto& bins = std::get<std::vector<double>>(bins_r);
  std::vector<std::size_t> order(bins.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return total_less(bins[a], bins[b]); });
  std::vector<double> sorted;
  sorted.reserve(bins.size());
  for (std::size_t i : order) sorted.push_back(bins[i]);
  // Without NaN bins "bin >= x" is monotone along the sorted bins.
  const bool monotone = std::none_of(sorted.begin(), sorted.end(), [](double b) { return std::isnan(b); });
  std::vector<double> counts(bins.size() + 1, 0.0);
  for (double x : data) {
    std::size_t at = sorted.size();
    if (monotone) {
      at = static_cast<std::size_t>(
          std::partition_point(sorted.begin(), sorted.end(), [x](double b) { return !(b >= x); }) -
          sorted.begin());
    } else {
      for (std::size_t i = 0; i < sorted.size(); ++i) {
        if (sorted[i] >= x) {
          at = i;
          break;
        }
      }
    }
    counts[at < sorted.size() ? order[at] : bins.size()] += 1;
  }
  std::vector<CellValue> cells;
  cells.reserve(counts.size());
  for (double c : counts) cells.push_back(num(c));
  return column_of(std::move(cells));
}

struct Points {
  std::vector<double> ys, xs;
};

bool holds_text(const ArgValue& a) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a.at(i).is_text()) return true;
  }
  return false;
}

// A text among the known values fails the fit (#VALUE!) rather than being left out, which would
// pair the remaining y's with the wrong x's.
std::variant<Points, CellError> parse_yx(std::span<const ArgValue> args) {
  if (holds_text(args[0]) || (args.size() > 1 && holds_text(args[1]))) return CellError::Value;
  Numbers ys = collect_arg_nums(args[0]);
  if (const CellError* e = std::get_if<CellError>(&ys)) return *e;
  Points p{std::get<std::vector<double>>(std::move(ys)), {}};
  if (p.ys.empty()) return CellError::Value;
  if (args.size() < 2 || (args[1].is_scalar() && args[1].scalar().is_empty())) {
    for (std::size_t i = 1; i <= p.ys.size(); ++i) p.xs.push_back(static_cast<double>(i));
    return p;
  }
  Numbers xs = collect_arg_nums(args[1]);
  if (const CellError* e = std::get_if<CellError>(&xs)) return *e;
  p.xs = std::get<std::vector<double>>(std::move(xs));
  if (p.xs.size() != p.ys.size()) return CellError::Ref;
  return p;
}

// A flag argument: absent or empty takes the default.
std::variant<bool, CellError> flag(std::span<const ArgValue> args, std::size_t i, bool fallback) {
  if (i >= args.size() || args[i].scalar_ref().is_empty()) return fallback;
  return arg_as_bool(args[i]);
}

// Replaces every y by its logarithm; a y not above 0 is #NUM!.
bool take_logs(std::vector<double>& ys) {
  for (double& y : ys) {
    if (!(y > 0)) return false;
    y = std::log(y);
  }
  return true;
}

struct Fit {
  double m = 0, b = 0, se_m = NAN, se_b = NAN, r2 = 0, sey = NAN, f = NAN, df = 0, ssreg = 0,
         ssresid = 0;
};

std::variant<Fit, CellError> fit_ols(const std::vector<double>& ys, const std::vector<double>& xs,
                                     bool with_const) {
  if (xs.empty() || xs.size() != ys.size()) return CellError::Ref;
  const std::size_t count = xs.size();
  const double n = static_cast<double>(count);
  Fit fit;
  double sxx = 0, my = 0, mx = 0;
  if (with_const) {
    if (count < 2) return CellError::Div0;
    for (std::size_t i = 0; i < count; ++i) {
      mx += xs[i];
      my += ys[i];
    }
    mx /= n;
    my /= n;
    double sxy = 0;
    if (without_spread(xs)) return CellError::Div0;
    for (std::size_t i = 0; i < count; ++i) sxx += (xs[i] - mx) * (xs[i] - mx);
    for (std::size_t i = 0; i < count; ++i) sxy += (xs[i] - mx) * (ys[i] - my);
    fit.m = sxy / sxx;
    fit.b = my - fit.m * mx;
  } else {
    double sxy = 0;
    for (std::size_t i = 0; i < count; ++i) sxx += xs[i] * xs[i];
    if (sxx == 0) return CellError::Div0;
    for (std::size_t i = 0; i < count; ++i) sxy += xs[i] * ys[i];
    fit.m = sxy / sxx;
    fit.b = 0;
  }
  double sstot = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const double r = ys[i] - (fit.b + fit.m * xs[i]);
    fit.ssresid += r * r;
    sstot += with_const ? (ys[i] - my) * (ys[i] - my) : ys[i] * ys[i];
  }
  fit.ssreg = std::max(sstot - fit.ssresid, 0.0);
  fit.r2 = std::fabs(sstot) < 1e-18 ? 1 : std::clamp(fit.ssreg / sstot, 0.0, 1.0);
  fit.df = with_const ? n - 2 : n - 1;
  if (fit.df > 0) {
    const double v = fit.ssresid / fit.df;
    fit.sey = std::sqrt(v);
    if (with_const) {
      fit.se_m = std::sqrt(v / sxx);
      fit.se_b = std::sqrt(v * (1 / n + mx * mx / sxx));
    } else {
      fit.se_m = std::sqrt(v / sxx);
      fit.se_b = 0;
    }
    fit.f = std::fabs(v) < 1e-18 ? NAN : fit.ssreg / v;
  }
  return fit;
}

CellValue shown(double x, CellError otherwise) {
  return std::isfinite(x) ? num(x) : err(otherwise);
}

FnResult linest(std::string_view name, std::span<const ArgValue> args) {
  auto parsed = parse_yx(args);
  if (const CellError* e = std::get_if<CellError>(&parsed)) return *e;
  Points& p = std::get<Points>(parsed);
  const bool logest = name == "LOGEST";
  if (logest && !take_logs(p.ys)) return CellError::Num;
  auto with_const = flag(args, 2, true);
  if (const CellError* e = std::get_if<CellError>(&with_const)) return *e;
  auto stats = flag(args, 3, false);
  if (const CellError* e = std::get_if<CellError>(&stats)) return *e;
  const bool c = std::get<bool>(with_const);
  auto fitted = fit_ols(p.ys, p.xs, c);
  if (const CellError* e = std::get_if<CellError>(&fitted)) return *e;
  const Fit& fit = std::get<Fit>(fitted);
  double m = fit.m, b = fit.b;
  if (logest) {
    m = std::exp(m);
    b = c ? std::exp(b) : 1;
  }
  std::vector<CellValue> cells = {shown(m, CellError::Num), shown(b, CellError::Num)};
  if (!std::get<bool>(stats)) return ArgValue::matrix(1, 2, std::move(cells));
  const bool show_se_b = c && std::isfinite(fit.se_b);
  cells.insert(cells.end(), {shown(fit.se_m, CellError::Na),
                             show_se_b ? num(fit.se_b) : err(CellError::Na),
                             shown(fit.r2, CellError::Num), shown(fit.sey, CellError::Na),
                             shown(fit.f, CellError::Na), shown(fit.df, CellError::Num),
                             shown(fit.ssreg, CellError::Num), shown(fit.ssresid, CellError::Num)});
  return ArgValue::matrix(5, 2, std::move(cells));
}

FnResult trend_growth(std::string_view name, std::span<const ArgValue> args) {
  auto parsed = parse_yx(args);
  if (const CellError* e = std::get_if<CellError>(&parsed)) return *e;
  Points& p = std::get<Points>(parsed);
  const bool growth = name == "GROWTH";
  if (growth && !take_logs(p.ys)) return CellError::Num;
  auto with_const = flag(args, 3, true);
  if (const CellError* e = std::get_if<CellError>(&with_const)) return *e;
  const bool c = std::get<bool>(with_const);
  auto fitted = fit_ols(p.ys, p.xs, c);
  if (const CellError* e = std::get_if<CellError>(&fitted)) return *e;
  const Fit& fit = std::get<Fit>(fitted);
  double m = fit.m, b = fit.b;
  if (growth) {
    m = std::exp(m);
    b = c ? std::exp(b) : 1;
  }
  auto at = [&](double x) {
    return shown(growth ? b * std::pow(m, x) : b + m * x, CellError::Num);
  };
  std::vector<CellValue> cells;
  if (args.size() < 3 || (args[2].is_scalar() && args[2].scalar().is_empty())) {
    for (double x : p.xs) cells.push_back(at(x));
    return column_of(std::move(cells));
  }
  const ArgValue& new_xs = args[2];
  cells.reserve(new_xs.size());
  for (std::size_t i = 0; i < new_xs.size(); ++i) {
    auto x = to_number(new_xs.at(i));
    if (const CellError* e = std::get_if<CellError>(&x)) return *e;
    cells.push_back(at(std::get<double>(x)));
  }
  return ArgValue::matrix(new_xs.rows(), new_xs.cols(), std::move(cells));
}

constexpr FunctionRow kRows[] = {
    {"FREQUENCY", Level::ArrayFunction, 2, Shape::Array, true, frequency},
    {"LINEST", Level::ArrayFunction, 1, Shape::Array, true, linest, "rrv"},
    {"LOGEST", Level::ArrayFunction, 1, Shape::Array, true, linest, "rrv"},
    {"TREND", Level::ArrayFunction, 1, Shape::Array, true, trend_growth, "rrrv"},
    {"GROWTH", Level::ArrayFunction, 1, Shape::Array, true, trend_growth, "rrrv"},
};

}  // namespace

std::span<const FunctionRow> regression_functions() { return kRows; }

}  // namespace velmora_formula::functions
