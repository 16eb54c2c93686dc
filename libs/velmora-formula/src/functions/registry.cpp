#include "velmora/formula/function_table.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "families.h"

namespace velmora_formula::functions {

namespace {

// The most arguments each function takes, where it takes a bounded number: ABS(-2,5) and
// LEFT("abc",1,2) are no calls of them, as the other spreadsheets refuse them too.
struct MostArguments {
  std::string_view name;
  std::uint8_t count;
};

constexpr MostArguments kMostArguments[] = {
    {"FALSE", 0}, {"NA", 0}, {"NOW", 0}, {"PI", 0}, {"RAND", 0}, {"TODAY", 0}, {"TRUE", 0},
    {"ABS", 1}, {"ACOS", 1}, {"ACOSH", 1}, {"ACOT", 1}, {"ACOTH", 1}, {"ARABIC", 1}, {"ASIN", 1},
    {"ASINH", 1}, {"ATAN", 1}, {"ATANH", 1}, {"BIN2DEC", 1}, {"CHAR", 1}, {"CLEAN", 1}, {"CODE", 1},
    {"COS", 1}, {"COSH", 1}, {"COT", 1}, {"COTH", 1}, {"COUNTBLANK", 1}, {"CSC", 1}, {"CSCH", 1},
    {"DATEVALUE", 1}, {"DAY", 1}, {"DEGREES", 1}, {"ENCODEURL", 1}, {"ERF.PRECISE", 1}, {"ERFC", 1},
    {"ERFC.PRECISE", 1}, {"ERROR.TYPE", 1}, {"EVEN", 1}, {"EXP", 1}, {"FACT", 1}, {"FACTDOUBLE", 1},
    {"FISHER", 1}, {"FISHERINV", 1}, {"GAMMA", 1}, {"GAMMALN", 1}, {"GAMMALN.PRECISE", 1}, {"GAUSS", 1},
    {"HEX2DEC", 1}, {"HOUR", 1}, {"IMABS", 1}, {"IMAGINARY", 1}, {"IMARGUMENT", 1}, {"IMCONJUGATE", 1},
    {"IMCOS", 1}, {"IMCOSH", 1}, {"IMCOT", 1}, {"IMCSC", 1}, {"IMCSCH", 1}, {"IMEXP", 1}, {"IMLN", 1},
    {"IMLOG10", 1}, {"IMLOG2", 1}, {"IMREAL", 1}, {"IMSEC", 1}, {"IMSECH", 1}, {"IMSIN", 1}, {"IMSINH", 1},
    {"IMSQRT", 1}, {"IMTAN", 1}, {"INT", 1}, {"ISBLANK", 1}, {"ISERR", 1}, {"ISERROR", 1}, {"ISEVEN", 1},
    {"ISLOGICAL", 1}, {"ISNA", 1}, {"ISNONTEXT", 1}, {"ISNUMBER", 1}, {"ISODD", 1}, {"ISOWEEKNUM", 1},
    {"ISTEXT", 1}, {"LEN", 1}, {"LN", 1}, {"LOG10", 1}, {"LOWER", 1}, {"MDETERM", 1}, {"MINUTE", 1},
    {"MINVERSE", 1}, {"MONTH", 1}, {"MUNIT", 1}, {"N", 1}, {"NORMSDIST", 1}, {"NORMSINV", 1}, {"NOT", 1},
    {"OCT2DEC", 1}, {"ODD", 1}, {"PHI", 1}, {"PROPER", 1}, {"RADIANS", 1}, {"SEC", 1}, {"SECH", 1},
    {"SECOND", 1}, {"SIGN", 1}, {"SIN", 1}, {"SINH", 1}, {"SQRT", 1}, {"SQRTPI", 1}, {"T", 1}, {"TAN", 1},
    {"TANH", 1}, {"TIMEVALUE", 1}, {"TRANSPOSE", 1}, {"TRIM", 1}, {"TYPE", 1}, {"UNICHAR", 1}, {"UNICODE", 1},
    {"UPPER", 1}, {"VALUE", 1}, {"YEAR", 1},
    {"ATAN2", 2}, {"BESSELI", 2}, {"BESSELJ", 2}, {"BESSELK", 2}, {"BESSELY", 2}, {"BIN2HEX", 2},
    {"BIN2OCT", 2}, {"BITAND", 2}, {"BITLSHIFT", 2}, {"BITOR", 2}, {"BITRSHIFT", 2}, {"BITXOR", 2},
    {"CEILING", 2}, {"CEILING.PRECISE", 2}, {"CHIDIST", 2}, {"CHIINV", 2}, {"CHISQ.DIST.RT", 2},
    {"CHISQ.INV", 2}, {"CHISQ.INV.RT", 2}, {"CHISQ.TEST", 2}, {"CHITEST", 2}, {"COMBIN", 2}, {"COMBINA", 2},
    {"CORREL", 2}, {"COVAR", 2}, {"COVARIANCE.P", 2}, {"COVARIANCE.S", 2}, {"DAYS", 2}, {"DEC2BIN", 2},
    {"DEC2HEX", 2}, {"DEC2OCT", 2}, {"DECIMAL", 2}, {"DELTA", 2}, {"DOLLAR", 2}, {"DOLLARDE", 2},
    {"DOLLARFR", 2}, {"EDATE", 2}, {"EFFECT", 2}, {"EOMONTH", 2}, {"ERF", 2}, {"EXACT", 2}, {"F.TEST", 2},
    {"FLOOR", 2}, {"FLOOR.PRECISE", 2}, {"FREQUENCY", 2}, {"FTEST", 2}, {"FVSCHEDULE", 2}, {"GESTEP", 2},
    {"HEX2BIN", 2}, {"HEX2OCT", 2}, {"HYPERLINK", 2}, {"IFERROR", 2}, {"IFNA", 2}, {"IMDIV", 2},
    {"IMPOWER", 2}, {"IMSUB", 2}, {"INTERCEPT", 2}, {"ISO.CEILING", 2}, {"LARGE", 2}, {"LEFT", 2}, {"LOG", 2},
    {"MMULT", 2}, {"MOD", 2}, {"MROUND", 2}, {"NOMINAL", 2}, {"NORM.S.DIST", 2}, {"OCT2BIN", 2},
    {"OCT2HEX", 2}, {"PEARSON", 2}, {"PERCENTILE", 2}, {"PERCENTILE.EXC", 2}, {"PERCENTILE.INC", 2},
    {"PERMUT", 2}, {"PERMUTATIONA", 2}, {"POWER", 2}, {"QUARTILE", 2}, {"QUARTILE.EXC", 2},
    {"QUARTILE.INC", 2}, {"QUOTIENT", 2}, {"RANDBETWEEN", 2}, {"REPT", 2}, {"RIGHT", 2}, {"ROMAN", 2},
    {"ROUND", 2}, {"ROUNDDOWN", 2}, {"ROUNDUP", 2}, {"RSQ", 2}, {"SLOPE", 2}, {"SMALL", 2}, {"STEYX", 2},
    {"SUMX2MY2", 2}, {"SUMX2PY2", 2}, {"SUMXMY2", 2}, {"T.DIST.2T", 2}, {"T.DIST.RT", 2}, {"T.INV", 2},
    {"T.INV.2T", 2}, {"TEXT", 2}, {"TINV", 2}, {"TRIMMEAN", 2}, {"TRUNC", 2}, {"WEEKDAY", 2}, {"WEEKNUM", 2},
    {"BASE", 3}, {"BINOM.INV", 3}, {"CEILING.MATH", 3}, {"CHISQ.DIST", 3}, {"COMPLEX", 3}, {"CONFIDENCE", 3},
    {"CONFIDENCE.NORM", 3}, {"CONFIDENCE.T", 3}, {"CONVERT", 3}, {"CRITBINOM", 3}, {"DATE", 3},
    {"DATEDIF", 3}, {"DAYS360", 3}, {"EXPON.DIST", 3}, {"EXPONDIST", 3}, {"F.DIST.RT", 3}, {"F.INV", 3},
    {"F.INV.RT", 3}, {"FDIST", 3}, {"FIND", 3}, {"FINV", 3}, {"FIXED", 3}, {"FLOOR.MATH", 3}, {"FORECAST", 3},
    {"FORECAST.LINEAR", 3}, {"GAMMA.INV", 3}, {"GAMMAINV", 3}, {"IF", 3}, {"LOGINV", 3}, {"LOGNORM.INV", 3},
    {"LOOKUP", 3}, {"MID", 3}, {"MIRR", 3}, {"NEGBINOMDIST", 3}, {"NORM.INV", 3}, {"NORMINV", 3},
    {"NUMBERVALUE", 3}, {"PDURATION", 3}, {"PERCENTRANK", 3}, {"PERCENTRANK.EXC", 3}, {"PERCENTRANK.INC", 3},
    {"POISSON", 3}, {"POISSON.DIST", 3}, {"RANK", 3}, {"RANK.AVG", 3}, {"RANK.EQ", 3}, {"RRI", 3},
    {"SEARCH", 3}, {"SLN", 3}, {"STANDARDIZE", 3}, {"T.DIST", 3}, {"TBILLEQ", 3}, {"TBILLPRICE", 3},
    {"TBILLYIELD", 3}, {"TDIST", 3}, {"TIME", 3}, {"WORKDAY", 3}, {"XIRR", 3}, {"XNPV", 3}, {"YEARFRAC", 3},
    {"ZTEST", 3},
    {"BINOM.DIST", 4}, {"BINOMDIST", 4}, {"COUPDAYBS", 4}, {"COUPDAYS", 4}, {"COUPDAYSNC", 4}, {"COUPNCD", 4},
    {"COUPNUM", 4}, {"COUPPCD", 4}, {"F.DIST", 4}, {"GAMMA.DIST", 4}, {"GAMMADIST", 4}, {"ISPMT", 4},
    {"LOGNORM.DIST", 4}, {"LOGNORMDIST", 4}, {"NEGBINOM.DIST", 4}, {"NETWORKDAYS", 4}, {"NORM.DIST", 4},
    {"NORMDIST", 4}, {"PROB", 4}, {"REPLACE", 4}, {"SERIESSUM", 4}, {"SUBSTITUTE", 4}, {"SYD", 4},
    {"T.TEST", 4}, {"TTEST", 4}, {"WEIBULL", 4}, {"WEIBULL.DIST", 4},
    {"ACCRINTM", 5}, {"ADDRESS", 5}, {"BETA.INV", 5}, {"BETAINV", 5}, {"DB", 5}, {"DDB", 5}, {"DISC", 5},
    {"FV", 5}, {"HYPGEOM.DIST", 5}, {"HYPGEOMDIST", 5}, {"INTRATE", 5}, {"NPER", 5}, {"PMT", 5},
    {"PRICEDISC", 5}, {"PV", 5}, {"RECEIVED", 5}, {"YIELDDISC", 5},
    {"BETA.DIST", 6}, {"BETADIST", 6}, {"CUMIPMT", 6}, {"CUMPRINC", 6}, {"DURATION", 6}, {"FORECAST.ETS", 6},
    {"IPMT", 6}, {"MDURATION", 6}, {"PPMT", 6}, {"PRICEMAT", 6}, {"RATE", 6}, {"YIELDMAT", 6},
    {"AMORDEGRC", 7}, {"AMORLINC", 7}, {"PRICE", 7}, {"VDB", 7}, {"YIELD", 7},
    {"ACCRINT", 8}, {"ODDLPRICE", 8}, {"ODDLYIELD", 8},
    {"ODDFPRICE", 9}, {"ODDFYIELD", 9},
    {"ASC", 1}, {"DBCS", 1}, {"JIS", 1}, {"LENB", 1}, {"LEFTB", 2}, {"RIGHTB", 2}, {"FINDB", 3}, {"MIDB", 3},
    {"SEARCHB", 3}, {"REPLACEB", 4},
};

// The functions of the other widely used spreadsheet's analysis add-in, within the date, financial,
// engineering and information families.
constexpr std::string_view kRefuseTruthValues[] = {
    "EDATE", "EOMONTH", "NETWORKDAYS", "WORKDAY", "WEEKNUM", "YEARFRAC",
    "ACCRINT", "ACCRINTM", "AMORDEGRC", "AMORLINC", "COUPDAYBS", "COUPDAYS", "COUPDAYSNC", "COUPNCD",
    "COUPNUM", "COUPPCD", "CUMIPMT", "CUMPRINC", "DISC", "DOLLARDE", "DOLLARFR", "DURATION", "EFFECT",
    "FVSCHEDULE", "INTRATE", "MDURATION", "NOMINAL", "ODDFPRICE", "ODDFYIELD", "ODDLPRICE", "ODDLYIELD",
    "PRICE", "PRICEDISC", "PRICEMAT", "RECEIVED", "TBILLEQ", "TBILLPRICE", "TBILLYIELD", "XIRR", "XNPV",
    "YIELD", "YIELDDISC", "YIELDMAT",
    "BESSELI", "BESSELJ", "BESSELK", "BESSELY", "BIN2DEC", "BIN2HEX", "BIN2OCT", "COMPLEX", "CONVERT",
    "DEC2BIN", "DEC2HEX", "DEC2OCT", "DELTA", "ERF", "ERFC", "GESTEP", "HEX2BIN", "HEX2DEC", "HEX2OCT",
    "IMABS", "IMAGINARY", "IMARGUMENT", "IMCONJUGATE", "IMCOS", "IMDIV", "IMEXP", "IMLN", "IMLOG10",
    "IMLOG2", "IMPOWER", "IMPRODUCT", "IMREAL", "IMSIN", "IMSQRT", "IMSUB", "IMSUM", "OCT2BIN", "OCT2DEC",
    "OCT2HEX",
    "ISEVEN", "ISODD",
};

struct Registry {
  std::vector<FunctionRow> rows;
  std::unordered_map<std::string_view, std::uint32_t> by_name;
};

const Registry& registry() {
  static const Registry reg = [] {
    Registry r;
    const std::span<const FunctionRow> families[] = {
        aggregate_functions(),
        conditional_functions(),
        logic_functions(),
        generated_array_functions(),
        date_functions(),
        text_functions(),
        text_search_functions(),
        text_format_functions(),
        radix_functions(),
        regex_functions(),
        elementary_functions(),
        rounding_functions(),
        order_statistic_functions(),
        dispersion_functions(),
        regression_functions(),
        lookup_functions(),
        financial_functions(),
        array_select_functions(),
        array_reshape_functions(),
        error_bessel_functions(),
        normal_distribution_functions(),
        gamma_distribution_functions(),
        discrete_distribution_functions(),
        coupon_period_functions(),
        reciprocal_trig_functions(),
        combinatorics_bit_functions(),
        base_functions(),
        information_functions(),
        formatted_number_functions(),
        text_link_functions(),
        byte_text_functions(),
        sum_rank_functions(),
        convert_functions(),
        array_to_text_functions(),
        complex_text_functions(),
        complex_functions(),
        coupon_bond_functions(),
        discount_security_functions(),
        odd_bond_functions(),
        depreciation_functions(),
        forecast_ets_functions(),
        database_functions(),
        matrix_functions(),
        date_text_functions(),
        working_day_functions(),
        mixed_statistic_functions(),
        aggregate_option_functions(),
        inverse_distribution_functions(),
        distribution_test_functions(),
        significance_radix_functions(),
        dated_flow_functions(),
    };
    for (auto family : families) r.rows.insert(r.rows.end(), family.begin(), family.end());
    for (std::uint32_t i = 0; i < r.rows.size(); ++i) {
      auto [it, inserted] = r.by_name.emplace(r.rows[i].name, i);
      if (!inserted && r.rows[i].level < r.rows[it->second].level) it->second = i;
    }
    for (const MostArguments& most : kMostArguments) {
      if (auto it = r.by_name.find(most.name); it != r.by_name.end()) r.rows[it->second].max_args = most.count;
    }
    for (std::string_view name : kRefuseTruthValues) {
      if (auto it = r.by_name.find(name); it != r.by_name.end()) r.rows[it->second].refuses_truth_values = true;
    }
    return r;
  }();
  return reg;
}

}  // namespace

std::uint32_t find_function(std::string_view name) {
  const Registry& r = registry();
  auto it = r.by_name.find(name);
  return it == r.by_name.end() ? kNoFunction : it->second;
}

const FunctionRow& function_row(std::uint32_t index) { return registry().rows[index]; }

namespace {

// The kind of argument i.
char param_kind(std::string_view params, std::size_t i) {
  const std::size_t plus = params.find('+');
  if (plus == std::string_view::npos) return params[std::min(i, params.size() - 1)];
  if (i < plus) return params[i];
  const std::size_t cycle = params.size() - plus - 1;
  return params[plus + 1 + (i - plus) % cycle];
}

// Whether argument i, an array where one value is wanted, lifts the call by its kind alone.
bool lifted_by_kind(std::string_view params, std::span<const ArgValue> args, std::size_t i,
                    std::uint64_t as_written) {
  if (i < 64 && (as_written >> i & 1)) return false;
  return args[i].is_matrix() && args[i].size() != 1 && param_kind(params, i) == 'v';
}

// Whether the values that choose (the 'v' arguments) lift the call.
bool choosers_lift(const FunctionRow& row, std::span<const ArgValue> args, std::uint64_t as_written) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (lifted_by_kind(row.params, args, i, as_written)) return true;
  }
  return false;
}

// Whether argument i runs element by element in a call that lifts. An argument looked at only
// when chosen ('c') never lifts a call by itself: while the values that choose are single, the
// kernel gives it whole once chosen (IFS(TRUE,1,FALSE,A1:A3) is the one 1, IFERROR(NA(),A1:A3)
// the three cells); when they are arrays, each element chooses on its own and such an argument
// runs along with them.
bool lifted_at(const FunctionRow& row, std::span<const ArgValue> args, std::size_t i, std::uint64_t as_written) {
  if (i < 64 && (as_written >> i & 1)) return false;
  if (!args[i].is_matrix() || args[i].size() == 1) return false;
  const char kind = param_kind(row.params, i);
  return kind == 'v' || kind == 'c';
}

bool has_chosen_kind(const FunctionRow& row) { return row.params.find('c') != std::string_view::npos; }

// A truth value among the one-value arguments, before any error value: the analysis add-in's
// functions read no truth value as a number (ACCRINT's calc_method is a truth value).
bool truth_value_refused(const FunctionRow& row, std::span<const ArgValue> args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i].size() != 1) continue;
    const CellValue& v = args[i].scalar_ref();
    if (v.is_error()) return false;
    if (v.is_bool() && !(i == 7 && row.name == "ACCRINT")) return true;
  }
  return false;
}

FnResult run_once(const FunctionRow& row, std::span<const ArgValue> args) {
  if (row.refuses_truth_values && truth_value_refused(row, args)) return CellError::Value;
  FnResult result = row.kernel(row.name, args);
  if (row.unchecked) return result;
  if (const ArgValue* v = std::get_if<ArgValue>(&result); v && v->is_scalar()) {
    if (v->scalar().is_number() && !std::isfinite(v->scalar().number())) {
      return ArgValue(CellValue::from_error(CellError::Num));
    }
  }
  return result;
}

constexpr std::size_t kMaxNumberArgs = 8;

// Where element (i, j) of a lifted argument lies, as broadcast_at reads it: a
// single row or column repeats; past the argument's end there is none. Rows of a
// matrix or of a range lie a fixed distance apart.
struct LiftedCursor {
  const CellValue* base = nullptr;
  std::size_t row_step = 0, col_step = 0;
  std::uint32_t rows = 0, cols = 0;

  LiftedCursor() = default;
  explicit LiftedCursor(const ArgValue& a)
      : base(a.row_ptr(0)),
        row_step(a.rows() > 1 ? static_cast<std::size_t>(a.row_ptr(1) - a.row_ptr(0)) : 0),
        col_step(a.cols() > 1 ? 1 : 0),
        rows(a.rows()),
        cols(a.cols()) {}

  const CellValue* at(std::uint32_t i, std::uint32_t j) const {
    if ((rows != 1 && i >= rows) || (cols != 1 && j >= cols)) return nullptr;
    return base + i * row_step + j * col_step;
  }
  // Element k of the result is element k of this argument, in one run of cells.
  bool in_one_run(std::uint32_t out_rows, std::uint32_t out_cols) const {
    return rows == out_rows && cols == out_cols && (rows == 1 || row_step == cols);
  }
};

FnResult run_lifted_values(const FunctionRow& row, std::span<const ArgValue> args, std::uint64_t as_written) {
  std::vector<std::size_t> lifted;
  std::uint32_t rows = 1, cols = 1;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (!lifted_at(row, args, i, as_written)) continue;
    lifted.push_back(i);
    rows = std::max(rows, args[i].rows());
    cols = std::max(cols, args[i].cols());
  }
  if (std::uint64_t{rows} * cols > kMaxArrayCells) return CellError::Num;
  std::vector<ArgValue> call(args.begin(), args.end());
  // A 1 x 1 array where a value is wanted is that value.
  for (std::size_t i = 0; i < call.size(); ++i) {
    if (wants_one_value(row, i) && call[i].is_matrix() && call[i].size() == 1) {
      call[i] = ArgValue(call[i].at(0, 0));
    }
  }
  // Elements where every argument is a number go straight to the row's number
  // kernel, when it has one: the kernel would wrap and unwrap each for the same answer.
  const std::size_t n_lifted = lifted.size();
  bool by_number = row.numbers && call.size() <= kMaxNumberArgs;
  double numbers[kMaxNumberArgs];
  for (std::size_t i = 0; by_number && i < call.size(); ++i) {
    if (std::find(lifted.begin(), lifted.end(), i) != lifted.end()) continue;
    by_number = call[i].is_scalar() && call[i].scalar().is_number();
    if (by_number) numbers[i] = call[i].scalar().number();
  }
  LiftedCursor cursors[kMaxNumberArgs];
  const CellValue* runs[kMaxNumberArgs];
  bool one_run = true;
  for (std::size_t m = 0; by_number && m < n_lifted; ++m) {
    cursors[m] = LiftedCursor(args[lifted[m]]);
    runs[m] = cursors[m].base;
    one_run = one_run && cursors[m].in_one_run(rows, cols);
  }
  const NumberRuns in{std::span<double>(numbers, by_number ? call.size() : 0),
                      std::span<const CellValue* const>(runs, by_number ? n_lifted : 0), lifted, row.unchecked};
  const std::size_t n = std::size_t{rows} * cols;
  std::vector<CellValue> out;
  out.reserve(n);
  // Element (i, j) through the row's kernel, its arguments wrapped one by one.
  const auto run_element = [&](std::uint32_t i, std::uint32_t j) {
    for (std::size_t a : lifted) call[a] = ArgValue(args[a].broadcast_at(i, j));
    FnResult r = run_once(row, call);
    if (const CellError* e = std::get_if<CellError>(&r)) {
      out.push_back(CellValue::from_error(*e));
    } else {
      out.push_back(std::get<ArgValue>(r).as_scalar());
    }
  };
  if (by_number && one_run) {
    // Element k of every lifted argument is element k of its own run of cells: the number
    // kernel takes the runs whole, stopping only at an element it leaves to the row's kernel.
    for (std::size_t k = row.numbers(in, 0, n, out); k < n; k = row.numbers(in, k + 1, n, out)) {
      run_element(static_cast<std::uint32_t>(k / cols), static_cast<std::uint32_t>(k % cols));
    }
    return ArgValue::matrix(rows, cols, std::move(out));
  }
  for (std::uint32_t i = 0; i < rows; ++i) {
    for (std::uint32_t j = 0; j < cols; ++j) {
      // A single row or column repeats, so each element is a run of one cell of its own.
      bool reached = by_number;
      for (std::size_t m = 0; reached && m < n_lifted; ++m) reached = (runs[m] = cursors[m].at(i, j)) != nullptr;
      if (!reached || row.numbers(in, 0, 1, out) == 0) run_element(i, j);
    }
  }
  return ArgValue::matrix(rows, cols, std::move(out));
}

// Whole columns (or rows) of one shape lifted together: the cells past their values give
// the one value the function gives for an empty cell, that many times over.
FnResult run_lifted(const FunctionRow& row, std::span<const ArgValue> args, std::uint64_t as_written) {
  FnResult result = run_lifted_values(row, args, as_written);
  ArgValue* out = std::get_if<ArgValue>(&result);
  if (!out) return result;
  const ArgValue* tailed = nullptr;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (!lifted_at(row, args, i, as_written)) continue;
    const ArgValue& a = args[i];
    if (!a.unread() || a.rows() != out->rows() || a.cols() != out->cols()) return result;
    if (tailed && tailed->unread() != a.unread()) return result;
    tailed = &a;
  }
  if (!tailed) return result;
  std::vector<ArgValue> call(args.begin(), args.end());
  for (std::size_t i = 0; i < call.size(); ++i) {
    if (lifted_at(row, args, i, as_written)) call[i] = ArgValue(args[i].unread_value());
  }
  FnResult one = run_once(row, call);
  const CellError* err = std::get_if<CellError>(&one);
  out->set_unread(tailed->unread(), err ? CellValue::from_error(*err) : std::get<ArgValue>(one).as_scalar());
  return result;
}

}  // namespace

bool wants_one_value(const FunctionRow& row, std::size_t i) {
  if (row.params.empty()) return false;
  const char kind = param_kind(row.params, i);
  return kind == 'v' || kind == 'c';
}

namespace {

// Whether an array stands, not written as a range, where an argument is looked at only when chosen.
bool chosen_array_given(const FunctionRow& row, std::span<const ArgValue> args, std::uint64_t as_written) {
  if (!has_chosen_kind(row)) return false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (param_kind(row.params, i) != 'c' || (i < 64 && (as_written >> i & 1))) continue;
    if (args[i].is_matrix() && args[i].size() != 1) return true;
  }
  return false;
}

// The call run once with single values choosing: the kernel gives the chosen argument whole,
// an array when an array was chosen. A range written there, read where one value is wanted,
// stays the one value it reads.
FnResult run_choosing(const FunctionRow& row, std::span<const ArgValue> args, std::uint64_t as_written) {
  std::vector<ArgValue> call(args.begin(), args.end());
  for (std::size_t i = 0; i < call.size(); ++i) {
    if (param_kind(row.params, i) != 'c' || !call[i].is_matrix()) continue;
    if (call[i].size() == 1 || (i < 64 && (as_written >> i & 1))) call[i] = ArgValue(call[i].as_scalar());
  }
  return run_once(row, call);
}

bool spread_result(const FnResult& result) {
  const ArgValue* v = std::get_if<ArgValue>(&result);
  return v && v->is_matrix() && v->size() != 1;
}

}  // namespace

bool lifts(const FunctionRow& row, std::span<const ArgValue> args, std::uint64_t as_written) {
  if (row.params.empty()) return false;
  if (choosers_lift(row, args, as_written)) return true;
  return chosen_array_given(row, args, as_written) && spread_result(run_choosing(row, args, as_written));
}

// Date functions that the other spreadsheets run over an array element by element but refuse
// a range of several cells for, even in an array formula (SUMPRODUCT(EDATE(A1:A3,1)) is #VALUE!,
// SUMPRODUCT(EDATE(A1:A3+0,1)) is not).
bool refuses_ranges(std::string_view name) {
  return name == "EDATE" || name == "EOMONTH" || name == "WORKDAY" || name == "YEARFRAC";
}

FnResult run_function(const FunctionRow& row, std::span<const ArgValue> args, std::uint64_t as_written,
                      bool* spread) {
  if (spread) *spread = false;
  if (args.size() < row.min_args || args.size() > row.max_args) return CellError::Value;
  if (row.params.empty()) return run_once(row, args);
  if (choosers_lift(row, args, as_written)) {
    if (spread) *spread = true;
    if (refuses_ranges(row.name)) {
      for (std::size_t i = 0; i < args.size(); ++i) {
        const ArgValue& a = args[i];
        if (lifted_at(row, args, i, as_written) && (a.is_referenced() || a.block())) return CellError::Value;
      }
    }
    if (row.name == "INDEX") {
      if (auto lines = index_lines(args)) return std::move(*lines);
    }
    return run_lifted(row, args, as_written);
  }
  if (!chosen_array_given(row, args, as_written)) return run_once(row, args);
  FnResult result = run_choosing(row, args, as_written);
  if (spread) *spread = spread_result(result);
  return result;
}

std::variant<CellValue, CellError> call_function_inner(std::string_view name,
                                                       std::span<const ArgValue> args) {
  const std::uint32_t index = find_function(name);
  if (index == kNoFunction) return CellError::Name;
  FnResult result = run_function(function_row(index), args);
  if (const CellError* e = std::get_if<CellError>(&result)) return *e;
  return std::get<ArgValue>(result).as_scalar();
}

}  // namespace velmora_formula::functions
