// FREQUENCY, LINEST, LOGEST, TREND and GROWTH: bin counts and the
// least-squares fit, a line or, with known x's of several columns (or rows
// beside a row of y's), a plane in as many variables.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

#include "exclusive_stats.h"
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

bool holds_non_number(const ArgValue& a) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    const CellValue& v = a.at(i);
    if (v.is_text() || v.is_empty() || v.is_bool()) return true;
  }
  return false;
}

// A text, an empty cell or a truth value among the known values fails the fit (#VALUE!) rather
// than being left out, which would pair the remaining y's with the wrong x's. (Left out whole,
// the known x's are 1, 2, 3...)
std::variant<Points, CellError> parse_yx(std::span<const ArgValue> args) {
  const bool xs_given = args.size() > 1 && !(args[1].is_scalar() && args[1].scalar().is_empty());
  if (auto e = first_error(args[0])) return *e;
  if (xs_given) {
    if (auto e = first_error(args[1])) return *e;
  }
  if (holds_non_number(args[0]) || (xs_given && holds_non_number(args[1]))) return CellError::Value;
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
    const Centre cx = centre_of(xs), cy = centre_of(ys);
    mx = cx.mean();
    my = cy.mean();
    double sxy = 0;
    if (without_spread(xs)) return CellError::Div0;
    for (std::size_t i = 0; i < count; ++i) sxx += cx.deviation(xs[i]) * cx.deviation(xs[i]);
    for (std::size_t i = 0; i < count; ++i) sxy += cx.deviation(xs[i]) * cy.deviation(ys[i]);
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

// Known values of several explanatory variables: one per column of known_xs beside a column of
// y's, one per row beside a row of y's. Every cell must hold a number: a gap would pair a y with
// another point's x's.
struct Table {
  std::vector<double> ys;
  std::vector<std::vector<double>> xs;  // xs[variable][point]
  bool by_rows = false;                 // the y's (and each variable) run along a row
};

// The variables' values of `a` laid out as `by_rows` says, `vars` of them; each cell read by
// `read` (an error, or #VALUE! for a cell that is no number).
template <class Read>
std::variant<std::vector<std::vector<double>>, CellError> variables(const ArgValue& a, bool by_rows,
                                                                    std::size_t vars, Read read) {
  const std::size_t points = by_rows ? a.cols() : a.rows();
  std::vector<std::vector<double>> out(vars, std::vector<double>(points));
  for (std::uint32_t r = 0; r < a.rows(); ++r) {
    for (std::uint32_t c = 0; c < a.cols(); ++c) {
      auto v = read(a.at(r, c));
      if (const CellError* e = std::get_if<CellError>(&v)) return *e;
      out[by_rows ? r : c][by_rows ? c : r] = std::get<double>(v);
    }
  }
  return out;
}

std::variant<double, CellError> strict_number(const CellValue& v) {
  if (v.is_error()) return v.error();
  if (!v.is_number()) return CellError::Value;
  return v.number();
}

// Several variables when known_xs is a block whose other side matches a single row or column of
// y's; nothing when the one-variable reading applies.
std::optional<std::variant<Table, CellError>> several_variables(std::span<const ArgValue> args) {
  if (args.size() < 2 || !args[1].is_matrix()) return std::nullopt;
  const ArgValue& y = args[0];
  const ArgValue& x = args[1];
  if (x.rows() < 2 || x.cols() < 2 || y.size() < 2) return std::nullopt;
  bool by_rows;
  if (y.cols() == 1 && y.rows() == x.rows()) {
    by_rows = false;
  } else if (y.rows() == 1 && y.cols() == x.cols()) {
    by_rows = true;
  } else {
    return std::nullopt;
  }
  Table t;
  t.by_rows = by_rows;
  for (std::size_t i = 0; i < y.size(); ++i) {
    auto v = strict_number(y.at(i));
    if (const CellError* e = std::get_if<CellError>(&v)) return *e;
    t.ys.push_back(std::get<double>(v));
  }
  auto xs = variables(x, by_rows, by_rows ? x.rows() : x.cols(), strict_number);
  if (const CellError* e = std::get_if<CellError>(&xs)) return *e;
  t.xs = std::get<std::vector<std::vector<double>>>(std::move(xs));
  return t;
}

struct PlaneFit {
  std::vector<double> m;  // one slope per variable, in the variables' order
  std::vector<double> se_m;
  double b = 0, se_b = NAN, r2 = 0, sey = NAN, f = NAN, df = 0, ssreg = 0, ssresid = 0;
};

// Least squares by Householder reflections on the centred values (the raw ones without the
// constant); the coefficients' variances come from the inverse of R. A variable that those
// before it (and the constant) already explain is left out of the fit with a slope and a
// standard error of 0, and gives its degree of freedom back, as the other programs do.
std::variant<PlaneFit, CellError> fit_plane(const std::vector<double>& ys,
                                            const std::vector<std::vector<double>>& xs,
                                            bool with_const) {
  const std::size_t n = ys.size(), k = xs.size();
  if (n == 0) return CellError::Num;
  std::vector<double> mx(k, 0.0);
  double my = 0;
  if (with_const) {
    for (double y : ys) my += y;
    my /= static_cast<double>(n);
    for (std::size_t j = 0; j < k; ++j) {
      for (double v : xs[j]) mx[j] += v;
      mx[j] /= static_cast<double>(n);
    }
  }
  std::vector<std::vector<double>> a(k, std::vector<double>(n));  // column j: variable j
  std::vector<double> qy(n);
  for (std::size_t i = 0; i < n; ++i) qy[i] = ys[i] - my;
  for (std::size_t j = 0; j < k; ++j) {
    for (std::size_t i = 0; i < n; ++i) a[j][i] = xs[j][i] - mx[j];
  }
  std::vector<double> scale(k, 0.0);
  for (std::size_t j = 0; j < k; ++j) {
    for (double v : xs[j]) scale[j] = std::max(scale[j], std::fabs(v));
  }
  std::vector<std::size_t> kept;  // the variables fitted; kept[p] owns row p of R
  for (std::size_t j = 0; j < k; ++j) {
    const std::size_t p = kept.size();
    double norm = 0;
    for (std::size_t i = p; i < n; ++i) norm += a[j][i] * a[j][i];
    norm = std::sqrt(norm);
    if (!(norm > 1e-12 * std::max(scale[j], 1e-300))) continue;
    const double alpha = a[j][p] > 0 ? -norm : norm;
    std::vector<double> v(a[j].begin() + static_cast<std::ptrdiff_t>(p), a[j].end());
    v[0] -= alpha;
    double vv = 0;
    for (double e : v) vv += e * e;
    const auto reflect = [&](std::vector<double>& col) {
      double d = 0;
      for (std::size_t i = p; i < n; ++i) d += v[i - p] * col[i];
      d = 2 * d / vv;
      for (std::size_t i = p; i < n; ++i) col[i] -= d * v[i - p];
    };
    for (std::size_t c = j; c < k; ++c) reflect(a[c]);
    reflect(qy);
    kept.push_back(j);
  }
  // R[p][q] is a[kept[q]][p] for p <= q. Solve R m = (Q'y) and invert R.
  const std::size_t r = kept.size();
  const auto R = [&](std::size_t p, std::size_t q) { return a[kept[q]][p]; };
  std::vector<double> slope(r, 0.0);
  for (std::size_t p = r; p-- > 0;) {
    double s = qy[p];
    for (std::size_t q = p + 1; q < r; ++q) s -= R(p, q) * slope[q];
    slope[p] = s / R(p, p);
  }
  std::vector<std::vector<double>> rinv(r, std::vector<double>(r, 0.0));  // rinv[p][q]
  for (std::size_t q = 0; q < r; ++q) {
    rinv[q][q] = 1 / R(q, q);
    for (std::size_t p = q; p-- > 0;) {
      double s = 0;
      for (std::size_t t = p + 1; t <= q; ++t) s += R(p, t) * rinv[t][q];
      rinv[p][q] = -s / R(p, p);
    }
  }
  PlaneFit fit;
  fit.m.assign(k, 0.0);
  for (std::size_t q = 0; q < r; ++q) fit.m[kept[q]] = slope[q];
  if (with_const) {
    fit.b = my;
    for (std::size_t j = 0; j < k; ++j) fit.b -= fit.m[j] * mx[j];
  }
  double sstot = 0;
  for (std::size_t i = 0; i < n; ++i) {
    double predicted = fit.b;
    for (std::size_t j = 0; j < k; ++j) predicted += fit.m[j] * xs[j][i];
    const double e = ys[i] - predicted;
    fit.ssresid += e * e;
    sstot += with_const ? (ys[i] - my) * (ys[i] - my) : ys[i] * ys[i];
  }
  fit.ssreg = std::max(sstot - fit.ssresid, 0.0);
  fit.r2 = std::fabs(sstot) < 1e-18 ? 1 : std::clamp(fit.ssreg / sstot, 0.0, 1.0);
  fit.df = static_cast<double>(n) - static_cast<double>(r + (with_const ? 1 : 0));
  fit.se_m.assign(k, NAN);
  if (fit.df > 0) {
    const double v = fit.ssresid / fit.df;
    fit.sey = std::sqrt(v);
    fit.se_m.assign(k, 0.0);
    for (std::size_t p = 0; p < r; ++p) {
      double d = 0;  // row p of R^-1 times its transpose: the diagonal of (X'X)^-1
      for (std::size_t q = p; q < r; ++q) d += rinv[p][q] * rinv[p][q];
      fit.se_m[kept[p]] = std::sqrt(v * d);
    }
    if (with_const) {
      double s = 0;  // mx' (X'X)^-1 mx = |R^-T mx|^2 over the fitted variables
      for (std::size_t q = 0; q < r; ++q) {
        double z = 0;
        for (std::size_t p = 0; p <= q; ++p) z += rinv[p][q] * mx[kept[p]];
        s += z * z;
      }
      fit.se_b = std::sqrt(v * (1 / static_cast<double>(n) + s));
    }
    fit.f = std::fabs(v) < 1e-18 || r == 0 ? NAN : fit.ssreg / static_cast<double>(r) / v;
  }
  return fit;
}

// The line of LINEST, LOGEST, TREND and GROWTH: an x that never varies is left out as the plane
// fit leaves out a variable the constant explains (slope 0 through the mean), where SLOPE and
// the like find no line.
std::variant<Fit, CellError> fit_line(const std::vector<double>& ys, const std::vector<double>& xs, bool with_const) {
  auto fitted = fit_ols(ys, xs, with_const);
  const CellError* e = std::get_if<CellError>(&fitted);
  if (!e || *e != CellError::Div0 || (with_const && xs.size() < 2)) return fitted;
  auto plane = fit_plane(ys, {xs}, with_const);
  if (const CellError* pe = std::get_if<CellError>(&plane)) return *pe;
  const PlaneFit& p = std::get<PlaneFit>(plane);
  return Fit{p.m[0], p.b, p.se_m[0], p.se_b, p.r2, p.sey, p.f, p.df, p.ssreg, p.ssresid};
}

CellValue shown(double x, CellError otherwise) {
  return std::isfinite(x) ? num(x) : err(otherwise);
}

// The y's of an exponential fit (LOGEST, GROWTH) turned to their logarithms, then the flags:
// const at `const_at` and, for LINEST and LOGEST, stats after it. A y not above 0 is #NUM!.
struct FitFlags {
  bool with_const = true, stats = false;
};
std::variant<FitFlags, CellError> prepare_fit(bool logs, std::vector<double>& ys,
                                              std::span<const ArgValue> args, std::size_t const_at,
                                              bool reads_stats) {
  if (logs && !take_logs(ys)) return CellError::Num;
  auto with_const = flag(args, const_at, true);
  if (const CellError* e = std::get_if<CellError>(&with_const)) return *e;
  auto stats = reads_stats ? flag(args, const_at + 1, false) : std::variant<bool, CellError>(false);
  if (const CellError* e = std::get_if<CellError>(&stats)) return *e;
  return FitFlags{std::get<bool>(with_const), std::get<bool>(stats)};
}

// The flags read as prepare_fit reads them and the plane fitted through the table's points.
struct PlaneFitted {
  FitFlags flags;
  PlaneFit fit;
};
std::variant<PlaneFitted, CellError> fit_table(bool logs, Table& t, std::span<const ArgValue> args,
                                               std::size_t const_at, bool reads_stats) {
  const auto flags = prepare_fit(logs, t.ys, args, const_at, reads_stats);
  if (const CellError* e = std::get_if<CellError>(&flags)) return *e;
  auto fitted = fit_plane(t.ys, t.xs, std::get<FitFlags>(flags).with_const);
  if (const CellError* e = std::get_if<CellError>(&fitted)) return *e;
  return PlaneFitted{std::get<FitFlags>(flags), std::get<PlaneFit>(std::move(fitted))};
}

FnResult linest_plane(const std::string_view name, Table& t, std::span<const ArgValue> args) {
  const bool logest = name == "LOGEST";
  const auto fitted = fit_table(logest, t, args, 2, true);
  if (const CellError* e = std::get_if<CellError>(&fitted)) return *e;
  const auto& [flags, fit] = std::get<PlaneFitted>(fitted);
  const bool c = flags.with_const;
  const std::size_t k = fit.m.size();
  const auto coefficient = [&](double m) { return shown(logest ? std::exp(m) : m, CellError::Num); };
  // The last variable's slope comes first, the constant last.
  std::vector<CellValue> cells;
  for (std::size_t j = k; j-- > 0;) cells.push_back(coefficient(fit.m[j]));
  cells.push_back(shown(logest ? (c ? std::exp(fit.b) : 1) : fit.b, CellError::Num));
  const auto width = static_cast<std::uint32_t>(k + 1);
  if (!flags.stats) return ArgValue::matrix(1, width, std::move(cells));
  for (std::size_t j = k; j-- > 0;) cells.push_back(shown(fit.se_m[j], CellError::Na));
  cells.push_back(c && std::isfinite(fit.se_b) ? num(fit.se_b) : err(CellError::Na));
  const std::pair<CellValue, CellValue> rows[] = {
      {shown(fit.r2, CellError::Num), shown(fit.sey, CellError::Na)},
      {shown(fit.f, CellError::Na), shown(fit.df, CellError::Num)},
      {shown(fit.ssreg, CellError::Num), shown(fit.ssresid, CellError::Num)}};
  for (const auto& [first, second] : rows) {
    cells.push_back(first);
    cells.push_back(second);
    for (std::size_t j = 2; j <= k; ++j) cells.push_back(err(CellError::Na));
  }
  return ArgValue::matrix(5, width, std::move(cells));
}

FnResult trend_plane(const std::string_view name, Table& t, std::span<const ArgValue> args) {
  const bool growth = name == "GROWTH";
  const auto fitted = fit_table(growth, t, args, 3, false);
  if (const CellError* e = std::get_if<CellError>(&fitted)) return *e;
  const PlaneFit& fit = std::get<PlaneFitted>(fitted).fit;
  const std::size_t k = fit.m.size();
  std::vector<std::vector<double>> points = t.xs;
  if (args.size() >= 3 && !(args[2].is_scalar() && args[2].scalar().is_empty())) {
    const ArgValue& new_xs = args[2];
    if ((t.by_rows ? new_xs.rows() : new_xs.cols()) != k) return CellError::Ref;
    auto read = variables(new_xs, t.by_rows, k, [](const CellValue& v) { return to_number(v); });
    if (const CellError* e = std::get_if<CellError>(&read)) return *e;
    points = std::get<std::vector<std::vector<double>>>(std::move(read));
  }
  const std::size_t count = points[0].size();
  std::vector<CellValue> cells;
  cells.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    double v = fit.b;
    for (std::size_t j = 0; j < k; ++j) v += fit.m[j] * points[j][i];
    cells.push_back(shown(growth ? std::exp(v) : v, CellError::Num));
  }
  const auto n = static_cast<std::uint32_t>(count);
  return t.by_rows ? ArgValue::matrix(1, n, std::move(cells)) : ArgValue::matrix(n, 1, std::move(cells));
}

FnResult linest(std::string_view name, std::span<const ArgValue> args) {
  if (auto table = several_variables(args)) {
    if (const CellError* e = std::get_if<CellError>(&*table)) return *e;
    return linest_plane(name, std::get<Table>(*table), args);
  }
  auto parsed = parse_yx(args);
  if (const CellError* e = std::get_if<CellError>(&parsed)) return *e;
  Points& p = std::get<Points>(parsed);
  const bool logest = name == "LOGEST";
  const auto flags = prepare_fit(logest, p.ys, args, 2, true);
  if (const CellError* e = std::get_if<CellError>(&flags)) return *e;
  const bool c = std::get<FitFlags>(flags).with_const;
  auto fitted = fit_line(p.ys, p.xs, c);
  if (const CellError* e = std::get_if<CellError>(&fitted)) return *e;
  const Fit& fit = std::get<Fit>(fitted);
  double m = fit.m, b = fit.b;
  if (logest) {
    m = std::exp(m);
    b = c ? std::exp(b) : 1;
  }
  std::vector<CellValue> cells = {shown(m, CellError::Num), shown(b, CellError::Num)};
  if (!std::get<FitFlags>(flags).stats) return ArgValue::matrix(1, 2, std::move(cells));
  const bool show_se_b = c && std::isfinite(fit.se_b);
  cells.insert(cells.end(), {shown(fit.se_m, CellError::Na),
                             show_se_b ? num(fit.se_b) : err(CellError::Na),
                             shown(fit.r2, CellError::Num), shown(fit.sey, CellError::Na),
                             shown(fit.f, CellError::Na), shown(fit.df, CellError::Num),
                             shown(fit.ssreg, CellError::Num), shown(fit.ssresid, CellError::Num)});
  return ArgValue::matrix(5, 2, std::move(cells));
}

FnResult trend_growth(std::string_view name, std::span<const ArgValue> args) {
  if (auto table = several_variables(args)) {
    if (const CellError* e = std::get_if<CellError>(&*table)) return *e;
    return trend_plane(name, std::get<Table>(*table), args);
  }
  auto parsed = parse_yx(args);
  if (const CellError* e = std::get_if<CellError>(&parsed)) return *e;
  Points& p = std::get<Points>(parsed);
  const bool growth = name == "GROWTH";
  const auto flags = prepare_fit(growth, p.ys, args, 3, false);
  if (const CellError* e = std::get_if<CellError>(&flags)) return *e;
  const bool c = std::get<FitFlags>(flags).with_const;
  auto fitted = fit_line(p.ys, p.xs, c);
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
