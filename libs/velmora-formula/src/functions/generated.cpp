// SEQUENCE, RANDARRAY and TEXTSPLIT: arrays built from scalar arguments; RAND and
// RANDBETWEEN share RANDARRAY's numbers.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>

#include "array_util.h"
#include "cell_in_place.h"
#include "families.h"
#include "kernel_util.h"
#include "text_args.h"

namespace velmora_formula::functions {

namespace {

constexpr double kMaxCells = static_cast<double>(kMaxArrayCells);

// Varies the random seed between calls in the same nanosecond; the library's
// only state that outlives a call.
std::atomic<std::uint64_t> RAND_COUNTER{1};

FnResult sequence(std::string_view, std::span<const ArgValue> args) {
  // An omitted row count is one row, as the other sizes default to 1; an empty cell is no rows.
  const bool rows_omitted = args[0].is_scalar() && args[0].scalar().is_empty() && !args[0].is_referenced();
  auto rows = rows_omitted ? std::variant<double, CellError>(1.0) : arg_as_number(args[0]);
  if (const CellError* e = std::get_if<CellError>(&rows)) return *e;
  auto cols = omitted_or_default(args, 1, 1);
  if (const CellError* e = std::get_if<CellError>(&cols)) return *e;
  auto start = omitted_or_default(args, 2, 1);
  if (const CellError* e = std::get_if<CellError>(&start)) return *e;
  auto step = omitted_or_default(args, 3, 1);
  if (const CellError* e = std::get_if<CellError>(&step)) return *e;
  const std::int64_t r = saturate_i64(std::trunc(std::get<double>(rows)));
  const std::int64_t c = saturate_i64(std::trunc(std::get<double>(cols)));
  // A negative size is no size at all; a size of 0 asks for no cells.
  if (r < 0 || c < 0) return CellError::Value;
  if (r == 0 || c == 0) return kNoCells;
  if (static_cast<double>(r) * static_cast<double>(c) > kMaxCells) return CellError::Num;
  std::vector<CellValue> values;
  values.reserve(static_cast<std::size_t>(r * c));
  const double s = std::get<double>(start), d = std::get<double>(step);
  for (std::int64_t k = 0; k < r * c; ++k) {
    const double v = s + d * static_cast<double>(k);
    if (std::isfinite(v)) {
      values.emplace_back(NumberCell{v});
    } else {
      values.push_back(velmora_model::calc::stored_number(v));
    }
  }
  return ArgValue::matrix(static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(c),
                          std::move(values));
}

std::uint64_t clock_nanos() {
  using namespace std::chrono;
  const auto since = system_clock::now().time_since_epoch();
  if (since.count() < 0) return 42;
  const auto secs = duration_cast<seconds>(since);
  const auto nanos = duration_cast<nanoseconds>(since - secs);
  return static_cast<std::uint64_t>(secs.count()) * 1000000000ull +
         static_cast<std::uint64_t>(nanos.count());
}

// Uniform numbers in [0, 1), seeded apart for every call.
class Uniform {
 public:
  Uniform() : state_(clock_nanos() ^ (RAND_COUNTER.fetch_add(1, std::memory_order_relaxed) * 0x9E3779B97F4A7C15ull)) {}
  double next() {
    state_ += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) * 0x1.0p-53;
  }

 private:
  std::uint64_t state_;
};

// A whole number from lo to hi, both whole and lo <= hi.
double whole_between(double u, double lo, double hi) { return lo + std::min(std::floor(u * (hi - lo + 1)), hi - lo); }

FnResult random_number(std::string_view, std::span<const ArgValue> args) {
  if (!args.empty()) return CellError::Value;
  return ArgValue(CellValue::from_number(Uniform().next()));
}

// Both ends count: the bottom is rounded up and the top down to whole numbers.
FnResult random_between(std::string_view, std::span<const ArgValue> args) {
  if (args.size() != 2) return CellError::Value;
  auto bottom = arg_as_number(args[0]);
  if (const CellError* e = std::get_if<CellError>(&bottom)) return *e;
  auto top = arg_as_number(args[1]);
  if (const CellError* e = std::get_if<CellError>(&top)) return *e;
  const double lo = std::ceil(std::get<double>(bottom)), hi = std::floor(std::get<double>(top));
  if (lo > hi) return CellError::Num;
  return ArgValue(velmora_model::calc::stored_number(whole_between(Uniform().next(), lo, hi)));
}

FnResult randarray(std::string_view, std::span<const ArgValue> args) {
  auto rows = omitted_or_default(args, 0, 1);
  if (const CellError* e = std::get_if<CellError>(&rows)) return *e;
  auto cols = omitted_or_default(args, 1, 1);
  if (const CellError* e = std::get_if<CellError>(&cols)) return *e;
  auto lo_arg = omitted_or_default(args, 2, 0);
  if (const CellError* e = std::get_if<CellError>(&lo_arg)) return *e;
  auto hi_arg = omitted_or_default(args, 3, 1);
  if (const CellError* e = std::get_if<CellError>(&hi_arg)) return *e;
  auto whole = opt_flag(args, 4, false);
  if (const CellError* e = std::get_if<CellError>(&whole)) return *e;
  const std::int64_t r = saturate_i64(std::trunc(std::get<double>(rows)));
  const std::int64_t c = saturate_i64(std::trunc(std::get<double>(cols)));
  const double min = std::get<double>(lo_arg), max = std::get<double>(hi_arg);
  if (c < 1 || r < 1 || min > max) return CellError::Value;
  if (static_cast<double>(r) * static_cast<double>(c) > kMaxCells) return CellError::Num;

  double lo = min, hi = max;
  if (std::get<bool>(whole)) {
    lo = std::ceil(min);
    hi = std::floor(max);
    if (lo > hi) return CellError::Value;
  }
  const std::size_t n = static_cast<std::size_t>(r * c);
  std::vector<CellValue> values;
  values.reserve(n);
  Uniform uniform;
  for (std::size_t k = 0; k < n; ++k) {
    const double u = uniform.next();
    const double value = std::get<bool>(whole) ? whole_between(u, lo, hi) : min + (max - min) * u;
    values.push_back(velmora_model::calc::stored_number(value));
  }
  return ArgValue::matrix(static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(c),
                          std::move(values));
}

// The delimiters of argument i, one per cell of a text or an array of texts; empty ones count
// for nothing.
std::variant<std::vector<std::u32string>, CellError> delimiters(std::span<const ArgValue> args,
                                                                std::size_t i, bool insensitive) {
  std::vector<std::u32string> out;
  if (i >= args.size()) return out;
  std::optional<CellError> failure;
  args[i].for_each([&](const CellValue& v) {
    if (failure || v.is_empty()) return;
    if (v.is_error()) {
      failure = v.error();
      return;
    }
    std::u32string d = to_u32(v.as_display_string());
    if (!d.empty()) out.push_back(insensitive ? lower_u32(d) : std::move(d));
  });
  if (failure) return *failure;
  return out;
}

// Pieces [from, to) of `hay` between non-overlapping delimiters; at one position the longest
// delimiter found there wins.
std::vector<std::pair<std::size_t, std::size_t>> cut(std::u32string_view hay, std::size_t from,
                                                     std::size_t to,
                                                     const std::vector<std::u32string>& delims) {
  std::vector<std::pair<std::size_t, std::size_t>> pieces;
  std::size_t begin = from;
  for (std::size_t p = from; p < to;) {
    std::size_t len = 0;
    for (const std::u32string& d : delims) {
      if (d.size() > len && d.size() <= to - p && hay.compare(p, d.size(), d) == 0) len = d.size();
    }
    if (len == 0) {
      ++p;
      continue;
    }
    pieces.emplace_back(begin, p);
    p += len;
    begin = p;
  }
  pieces.emplace_back(begin, to);
  return pieces;
}

FnResult textsplit(std::string_view, std::span<const ArgValue> args) {
  if (args.size() < 2) return CellError::Value;
  const CellValue& source = args[0].scalar_ref();
  if (source.is_error()) return source.error();
  auto ignore = opt_flag(args, 3, false);
  if (const CellError* e = std::get_if<CellError>(&ignore)) return *e;
  auto mode = omitted_or_default(args, 4, 0);
  if (const CellError* e = std::get_if<CellError>(&mode)) return *e;
  const bool insensitive = std::trunc(std::get<double>(mode)) == 1;
  auto col_delims = delimiters(args, 1, insensitive);
  if (const CellError* e = std::get_if<CellError>(&col_delims)) return *e;
  auto row_delims = delimiters(args, 2, insensitive);
  if (const CellError* e = std::get_if<CellError>(&row_delims)) return *e;
  const auto& cd = std::get<std::vector<std::u32string>>(col_delims);
  const auto& rd = std::get<std::vector<std::u32string>>(row_delims);
  if (cd.empty() && rd.empty()) return CellError::Value;
  const CellValue pad = left_out(args, 5) || args[5].scalar_ref().is_empty()
                            ? CellValue::from_error(CellError::Na)
                            : args[5].as_scalar();

  // Delimiters are found in the lowered text, pieces cut from the text as given.
  const std::u32string chars = to_u32(source.as_display_string());
  const LoweredText searched = searched_chars(chars, insensitive);
  const auto original = [&](std::size_t p) {
    return p < searched.origin.size() ? searched.origin[p] : chars.size();
  };
  const std::u32string_view hay(searched.cps);
  std::vector<std::vector<std::string>> rows;
  std::size_t width = 1;
  for (const auto& [r1, r2] : cut(hay, 0, hay.size(), rd)) {
    std::vector<std::string> pieces;
    for (const auto& [c1, c2] : cut(hay, r1, r2, cd)) {
      if (std::get<bool>(ignore) && c1 == c2) continue;
      const std::size_t a = original(c1), b = original(c2);
      pieces.push_back(to_utf8(std::u32string_view(chars).substr(a, b - a)));
    }
    if (pieces.empty()) {
      if (std::get<bool>(ignore)) continue;
      pieces.emplace_back();
    }
    width = std::max(width, pieces.size());
    rows.push_back(std::move(pieces));
  }
  if (rows.empty()) return CellError::Value;
  // A text of many delimiters could otherwise ask for rows x columns far
  // beyond any sheet.
  if (static_cast<double>(rows.size()) * static_cast<double>(width) > kMaxCells) {
    return CellError::Num;
  }
  std::vector<CellValue> values;
  values.reserve(rows.size() * width);
  for (auto& row : rows) {
    for (std::size_t c = 0; c < width; ++c) {
      values.push_back(c < row.size() ? CellValue::from_text(std::move(row[c])) : pad);
    }
  }
  return ArgValue::matrix(static_cast<std::uint32_t>(rows.size()), static_cast<std::uint32_t>(width),
                          std::move(values));
}

constexpr FunctionRow kRows[] = {
    {"SEQUENCE", Level::Excel365, 1, Shape::Array, false, sequence},
    {"RANDARRAY", Level::Excel365, 0, Shape::Array, false, randarray},
    // Several texts split one by one, each giving its first piece; delimiters may be arrays.
    {"TEXTSPLIT", Level::Excel365, 2, Shape::Array, false, textsplit, "vrrv"},
    {"RAND", Level::Excel365, 0, Shape::Scalar, false, random_number},
    {"RANDBETWEEN", Level::Excel365, 0, Shape::Scalar, false, random_between, "v"},
};

}  // namespace

std::span<const FunctionRow> generated_array_functions() { return kRows; }

}  // namespace velmora_formula::functions
