// REGEXTEST, REGEXEXTRACT and REGEXREPLACE over RE2, which matches in linear
// time. Patterns compile on every call under a 1 MiB program limit; "$n",
// "${name}" and "$$" in replacements are expanded here.
#include <re2/re2.h>

#include <cmath>
#include <memory>
#include <optional>

#include "families.h"
#include "text_args.h"

namespace velmora_formula::functions {

namespace {

constexpr std::int64_t kMaxProgramBytes = 1 << 20;
constexpr std::size_t kByteBudget = kMaxTextChars * 4;  // a longer result is too long anyway

// A mode argument: absent or empty is 0, otherwise its number truncated.
Or<std::int64_t> mode_at(std::span<const ArgValue> args, std::size_t i) {
  if (i >= args.size() || args[i].scalar_ref().is_empty()) return std::int64_t{0};
  auto n = arg_as_number(args[i]);
  if (const CellError* e = std::get_if<CellError>(&n)) return *e;
  return saturate_i64(std::trunc(std::get<double>(n)));
}

Or<std::unique_ptr<RE2>> build_regex(const std::string& pattern, std::int64_t case_sensitivity) {
  if (case_sensitivity != 0 && case_sensitivity != 1) return CellError::Value;
  RE2::Options options;
  options.set_case_sensitive(case_sensitivity == 0);
  options.set_max_mem(kMaxProgramBytes);
  options.set_log_errors(false);
  auto re = std::make_unique<RE2>(pattern, options);
  if (!re->ok()) return CellError::Value;
  return re;
}

struct Span {
  std::size_t start, end;
};

std::size_t next_char(std::string_view text, std::size_t pos) {
  ++pos;
  while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) ++pos;
  return pos;
}

// Successive non-overlapping matches; an empty match right where the previous
// one ended is skipped. `visit(groups)` gets the whole match and its groups and
// returns false to stop.
template <class Visit>
void for_each_match(const RE2& re, std::string_view text, Visit&& visit) {
  std::vector<re2::StringPiece> groups(static_cast<std::size_t>(re.NumberOfCapturingGroups()) + 1);
  const re2::StringPiece subject(text.data(), text.size());
  std::size_t pos = 0;
  std::optional<std::size_t> last_end;
  while (pos <= text.size()) {
    if (!re.Match(subject, pos, text.size(), RE2::UNANCHORED, groups.data(),
                  static_cast<int>(groups.size()))) {
      return;
    }
    const std::size_t start = static_cast<std::size_t>(groups[0].data() - text.data());
    const std::size_t end = start + groups[0].size();
    if (start == end && last_end == end) {
      if (end >= text.size()) return;
      pos = next_char(text, end);
      continue;
    }
    if (!visit(groups)) return;
    last_end = end;
    pos = end;
  }
}

std::string_view piece(const re2::StringPiece& p) { return {p.data(), p.size()}; }

// Appends the replacement with its group references filled in.
void expand(const RE2& re, std::string_view rep, const std::vector<re2::StringPiece>& groups,
            std::string& out) {
  const auto is_name_char = [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  };
  const auto append_group = [&](std::string_view name) {
    std::size_t index = 0;
    bool numeric = !name.empty() && name.size() < 10;
    for (char c : name) {
      if (c < '0' || c > '9') numeric = false;
    }
    if (numeric) {
      for (char c : name) index = index * 10 + static_cast<std::size_t>(c - '0');
    } else {
      const auto& named = re.NamedCapturingGroups();
      auto it = named.find(std::string(name));
      if (it == named.end()) return;
      index = static_cast<std::size_t>(it->second);
    }
    if (index < groups.size() && groups[index].data() != nullptr) out += piece(groups[index]);
  };
  for (std::size_t i = 0; i < rep.size();) {
    if (rep[i] != '$' || i + 1 >= rep.size()) {
      out += rep[i++];
      continue;
    }
    if (rep[i + 1] == '$') {
      out += '$';
      i += 2;
      continue;
    }
    if (rep[i + 1] == '{') {
      const std::size_t close = rep.find('}', i + 2);
      if (close == std::string_view::npos || close == i + 2) {
        out += rep[i++];
        continue;
      }
      append_group(rep.substr(i + 2, close - i - 2));
      i = close + 1;
      continue;
    }
    std::size_t j = i + 1;
    while (j < rep.size() && is_name_char(rep[j])) ++j;
    if (j == i + 1) {
      out += rep[i++];
      continue;
    }
    append_group(rep.substr(i + 1, j - i - 1));
    i = j;
  }
}

// The text with its first `limit` matches (0: all) replaced; none past the size budget.
std::optional<std::string> replace_matches(const RE2& re, std::string_view text, std::string_view rep,
                                           std::size_t limit) {
  std::string out;
  std::size_t copied = 0, count = 0;
  bool too_long = false;
  for_each_match(re, text, [&](const std::vector<re2::StringPiece>& groups) {
    const std::size_t start = static_cast<std::size_t>(groups[0].data() - text.data());
    out.append(text.substr(copied, start - copied));
    expand(re, rep, groups, out);
    copied = start + groups[0].size();
    if (out.size() > kByteBudget) {
      too_long = true;
      return false;
    }
    return limit == 0 || ++count < limit;
  });
  if (too_long) return std::nullopt;
  out.append(text.substr(copied));
  return out;
}

FnResult regex_test(std::string_view, std::span<const ArgValue> args) {
  FN_TRY(text, text_at(args, 0));
  FN_TRY(pattern, text_at(args, 1));
  FN_TRY(sensitivity, mode_at(args, 2));
  FN_TRY(re, build_regex(pattern, sensitivity));
  return bool_result(RE2::PartialMatch(text, *re));
}

FnResult eval_regex_extract(std::string_view, std::span<const ArgValue> args) {
  FN_TRY(text, text_at(args, 0));
  FN_TRY(pattern, text_at(args, 1));
  FN_TRY(mode, mode_at(args, 2));
  FN_TRY(sensitivity, mode_at(args, 3));
  FN_TRY(re, build_regex(pattern, sensitivity));
  if (mode < 0 || mode > 2) return CellError::Value;
  std::vector<CellValue> cells;
  for_each_match(*re, text, [&](const std::vector<re2::StringPiece>& groups) {
    if (mode == 1) {
      cells.push_back(CellValue::from_text(std::string(piece(groups[0]))));
      return true;
    }
    if (mode == 0 || groups.size() == 1) {
      cells.push_back(CellValue::from_text(std::string(piece(groups[0]))));
      return false;
    }
    for (std::size_t g = 1; g < groups.size(); ++g) {
      // A group that took no part reads as the empty text.
      cells.push_back(CellValue::from_text(groups[g].data() == nullptr ? std::string()
                                                                      : std::string(piece(groups[g]))));
    }
    return false;
  });
  if (cells.empty()) return CellError::Na;
  if (mode == 0 || (mode == 2 && re->NumberOfCapturingGroups() == 0)) return value_result(cells[0]);
  const auto cols = static_cast<std::uint32_t>(cells.size());
  return ArgValue::matrix(1, cols, std::move(cells));
}

FnResult eval_regex_replace(std::string_view, std::span<const ArgValue> args) {
  FN_TRY(text, text_at(args, 0));
  FN_TRY(pattern, text_at(args, 1));
  FN_TRY(rep, text_at(args, 2));
  FN_TRY(occurrence, mode_at(args, 3));
  FN_TRY(sensitivity, mode_at(args, 4));
  FN_TRY(re, build_regex(pattern, sensitivity));
  if (occurrence == 0) {
    auto out = replace_matches(*re, text, rep, 0);
    if (!out) return CellError::Value;
    return text_result(std::move(*out));
  }
  std::vector<Span> spans;
  for_each_match(*re, text, [&](const std::vector<re2::StringPiece>& groups) {
    const std::size_t start = static_cast<std::size_t>(groups[0].data() - text.data());
    spans.push_back({start, start + groups[0].size()});
    return true;
  });
  const auto n = static_cast<std::int64_t>(spans.size());
  const std::int64_t k = occurrence > 0 ? occurrence : n + occurrence + 1;
  if (k < 1 || k > n) return value_result(CellValue::from_text(std::move(text)));
  const Span chosen = spans[static_cast<std::size_t>(k - 1)];
  // The chosen match is searched again as a text of its own, so group references see that search.
  const std::string_view matched = std::string_view(text).substr(chosen.start, chosen.end - chosen.start);
  auto replaced = replace_matches(*re, matched, rep, 1);
  if (!replaced) return CellError::Value;
  std::string out = text.substr(0, chosen.start);
  out += *replaced;
  out.append(text, chosen.end, std::string::npos);
  return text_result(std::move(out));
}

constexpr FunctionRow kRows[] = {
    {"REGEXEXTRACT", Level::Excel365, 0, Shape::Array, false, eval_regex_extract},
    {"REGEXTEST", Level::Regex, 0, Shape::Scalar, false, regex_test, "v"},
    {"REGEXREPLACE", Level::Regex, 0, Shape::Scalar, false, eval_regex_replace, "v"},
};

}  // namespace

std::span<const FunctionRow> regex_functions() { return kRows; }

}  // namespace velmora_formula::functions
