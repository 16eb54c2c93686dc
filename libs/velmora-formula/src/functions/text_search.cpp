// FIND, SEARCH, SUBSTITUTE, TEXTBEFORE and TEXTAFTER. Case-insensitive
// searches run over a lower-cased copy whose code points remember their
// original characters, so positions always count characters of the text as given.
#include <algorithm>
#include <cmath>

#include "families.h"
#include "text_args.h"
#include "velmora/formula/criteria.h"

namespace velmora_formula::functions {

namespace {

// Position of `needle` in `hay` at or after `from`, or npos.
std::size_t find_in(std::u32string_view hay, std::u32string_view needle, std::size_t from = 0) {
  return hay.find(needle, from);
}

FnResult find_search(std::string_view name, std::span<const ArgValue> args) {
  FN_TRY(needle, text_at(args, 0));
  FN_TRY(within, text_at(args, 1));
  std::int64_t start = 1;
  const std::u32string text = to_u32(within);
  if (args.size() > 2) {
    // A start below 1 or past the text's end finds nothing, as in the other spreadsheets.
    FN_TRY(x, arg_as_number(args[2]));
    if (x < 1) return CellError::Value;
    start = saturate_i64(std::trunc(x));
    if (!text.empty() && static_cast<std::uint64_t>(start) > text.size()) return CellError::Value;
  }
  const std::size_t offset =
      static_cast<std::uint64_t>(start - 1) >= text.size() ? text.size() : static_cast<std::size_t>(start - 1);
  const std::u32string_view area = std::u32string_view(text).substr(offset);
  const auto found = [&](std::size_t chars_before) {
    return number_result(static_cast<double>(start) + static_cast<double>(chars_before));
  };
  if (name == "FIND") {
    if (needle.empty()) return found(0);
    const std::size_t at = find_in(area, to_u32(needle));
    if (at == std::u32string_view::npos) return CellError::Value;
    return found(at);
  }
  const LoweredText lowered = lower_chars(area);
  const auto original_index = [&](std::size_t lowered_pos) {
    return lowered_pos < lowered.origin.size() ? lowered.origin[lowered_pos] : area.size();
  };
  if (needle.find_first_of("*?~") != std::string::npos) {
    auto at = excel_wildcard_find(needle, to_utf8(area));
    if (!at) return CellError::Value;
    return found(original_index(*at));
  }
  const std::size_t at = find_in(lowered.cps, lower_u32(to_u32(needle)));
  if (at == std::u32string::npos) return CellError::Value;
  return found(original_index(at));
}

// SUBSTITUTE(text, old, new, [instance]): every occurrence of old, scanned
// left to right without overlap, or only the instance-th; an empty old text
// changes nothing.
FnResult substitute(std::string_view, std::span<const ArgValue> args) {
  FN_TRY(text, text_at(args, 0));
  FN_TRY(old_text, text_at(args, 1));
  FN_TRY(new_text, text_at(args, 2));
  std::int64_t instance = 0;  // every occurrence
  if (args.size() > 3) {
    FN_TRY(n, num_at(args, 3));
    instance = saturate_i64(std::trunc(n));
    if (instance < 1) return CellError::Value;
  }
  if (old_text.empty()) return text_result(std::move(text));
  constexpr std::size_t kByteBudget = kMaxTextChars * 4;  // beyond it the result is too long anyway
  std::string out;
  std::size_t pos = 0;
  for (std::int64_t seen = 1;; ++seen) {
    if (out.size() > kByteBudget) return CellError::Value;
    const std::size_t at = text.find(old_text, pos);
    if (at == std::string::npos) break;
    out.append(text, pos, at - pos);
    out += instance == 0 || seen == instance ? new_text : old_text;
    pos = at + old_text.size();
    if (seen == instance) break;
  }
  out.append(text, pos, std::string::npos);
  return text_result(std::move(out));
}

// The number of an optional argument, truncated; absent or left out reads as `fallback`, an
// empty cell as 0.
Or<std::int64_t> optional_int(std::span<const ArgValue> args, std::size_t i, std::int64_t fallback) {
  if (left_out(args, i)) return fallback;
  auto n = arg_as_number(args[i]);
  if (const CellError* e = std::get_if<CellError>(&n)) return *e;
  return saturate_i64(std::trunc(std::get<double>(n)));
}

// The number of an optional argument rounded down; absent or left out reads as `fallback`.
Or<std::int64_t> optional_floor(std::span<const ArgValue> args, std::size_t i, std::int64_t fallback) {
  if (left_out(args, i)) return fallback;
  auto n = arg_as_number(args[i]);
  if (const CellError* e = std::get_if<CellError>(&n)) return *e;
  return saturate_i64(std::floor(std::get<double>(n)));
}

struct Match {
  std::size_t start, end;  // code points of the searched text
};

FnResult eval_text_before_after(bool before, std::span<const ArgValue> args) {
  FN_TRY(text, text_at(args, 0));
  if (args.size() < 2) return CellError::Value;
  FN_TRY(delimiters, cell_texts(args[1]));
  if (delimiters.empty()) return CellError::Value;
  // The instance is rounded down, as the other widely used program reads it (-1.2 is the
  // second match from the end); the two switches take 0 or 1 only.
  FN_TRY(instance, optional_floor(args, 2, 1));
  if (instance == 0) return CellError::Value;
  FN_TRY(mode, optional_int(args, 3, 0));
  FN_TRY(match_end, optional_int(args, 4, 0));
  if ((mode != 0 && mode != 1) || (match_end != 0 && match_end != 1)) return CellError::Value;
  // The if-not-found value is given whole, an array as it stands; an empty cell given for it
  // all the same, as an empty text.
  const auto not_found = [&]() -> FnResult {
    if (args.size() > 5) {
      const ArgValue& given = args[5];
      if (given.is_matrix() && given.size() != 1) return given;
      const CellValue& one = given.scalar_ref();
      if (!one.is_empty()) return value_result(one);
      if (given.is_referenced()) return value_result(CellValue::from_text(""));
    }
    return CellError::Na;
  };

  // An instance given past what the text can hold is refused rather than not found: one beyond
  // its length, or any instance of delimiters all longer than the text.
  const std::u32string chars = to_u32(text);
  if (!left_out(args, 2)) {
    const std::uint64_t asked = instance > 0 ? static_cast<std::uint64_t>(instance) : 0 - static_cast<std::uint64_t>(instance);
    const bool all_longer = std::all_of(delimiters.begin(), delimiters.end(),
                                        [&](const std::string& d) { return to_u32(d).size() > chars.size(); });
    if (asked > chars.size() || all_longer) return CellError::Value;
  }
  const auto whole = [&] { return value_result(CellValue::from_text(text)); };
  const auto empty = [] { return value_result(CellValue::from_text("")); };
  if (std::any_of(delimiters.begin(), delimiters.end(), [](const std::string& d) { return d.empty(); })) {
    return (instance > 0) == before ? empty() : whole();
  }

  const bool insensitive = mode == 1;
  const LoweredText searched = searched_chars(chars, insensitive);
  std::vector<std::u32string> needles;
  for (const std::string& d : delimiters) needles.push_back(insensitive ? lower_u32(to_u32(d)) : to_u32(d));

  const std::u32string_view hay(searched.cps);
  const std::uint64_t wanted = instance > 0 ? static_cast<std::uint64_t>(instance)
                                            : 0 - static_cast<std::uint64_t>(instance);
  std::vector<Match> matches;
  for (std::size_t p = 0; p < hay.size();) {
    bool hit = false;
    for (const std::u32string& n : needles) {
      if (hay.substr(p, n.size()) == n) {
        matches.push_back({p, p + n.size()});
        p += n.size();
        hit = true;
        break;
      }
    }
    if (!hit) ++p;
    if (instance > 0 && matches.size() >= wanted) break;
  }

  if (matches.size() < wanted) {
    // Match end makes the end of the text (its start, searching backwards) one more delimiter.
    if (match_end == 1 && matches.size() + 1 == wanted) return (instance > 0) == before ? whole() : empty();
    return not_found();
  }
  const Match& m = instance > 0 ? matches[wanted - 1] : matches[matches.size() - wanted];
  // A match covers every original character it touches.
  const std::size_t first = searched.origin[m.start];
  const std::size_t past = searched.origin[m.end - 1] + 1;
  const std::u32string_view all(chars);
  return value_result(CellValue::from_text(to_utf8(before ? all.substr(0, first) : all.substr(past))));
}

FnResult text_before_after(std::string_view name, std::span<const ArgValue> args) {
  return eval_text_before_after(name == "TEXTBEFORE", args);
}

constexpr FunctionRow kRows[] = {
    {"FIND", Level::First, 0, Shape::Scalar, false, find_search, "v"},
    {"SEARCH", Level::First, 0, Shape::Scalar, false, find_search, "v"},
    {"SUBSTITUTE", Level::First, 0, Shape::Scalar, false, substitute, "v"},
    // The delimiter may be an array of several: it never lifts the call; nor does the
    // if-not-found value, given whole when nothing is found.
    {"TEXTBEFORE", Level::First, 1, Shape::Scalar, false, text_before_after, "vrvvvc"},
    {"TEXTAFTER", Level::First, 1, Shape::Scalar, false, text_before_after, "vrvvvc"},
};

}  // namespace

std::span<const FunctionRow> text_search_functions() { return kRows; }

}  // namespace velmora_formula::functions
