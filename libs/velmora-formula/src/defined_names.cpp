#include "velmora/formula/defined_names.h"

#include <utility>

#include "formula_text.h"
#include "unicode.h"
#include "velmora/model/workbook/cell_ref.h"
#include "velmora/formula/local_names.h"

namespace velmora_formula::engine {

namespace {

// Deeper chains of names stay unexpanded and later evaluate to #NAME?.
constexpr int kMaxDepth = 6;

bool inserts_bare(std::string_view definition) {
  return definition.find(':') != std::string_view::npos ||
         definition.find('!') != std::string_view::npos ||
         velmora_model::calc::parse_cell_ref(definition).has_value();
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A definition that is a LAMBDA: its name is called like a function (Name(args)).
bool defines_lambda(std::string_view definition) {
  std::size_t i = 0;
  while (i < definition.size() && is_blank(definition[i])) ++i;
  std::string_view rest = definition.substr(i);
  constexpr std::string_view kLambda = "LAMBDA";
  if (rest.size() <= kLambda.size() || unicode::ascii_upper(rest.substr(0, kLambda.size())) != kLambda) return false;
  rest.remove_prefix(kLambda.size());
  std::size_t j = 0;
  while (j < rest.size() && is_blank(rest[j])) ++j;
  return j < rest.size() && rest[j] == '(';
}

// 'It''s' -> It's
std::string unquote(std::string_view quoted) {
  std::string out;
  for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
    out += quoted[i];
    if (quoted[i] == '\'' && quoted[i + 1] == '\'') ++i;
  }
  return out;
}

class Expander {
 public:
  Expander(const NameScope& scope, std::size_t limit) : scope_(scope), limit_(limit) {}

  // Appends `text` with its names put in, as read on `sheet` (none: in the workbook); false
  // once `out` grows past the limit.
  bool expand(std::string_view text, std::optional<std::size_t> sheet, int depth, std::string& out) const;

 private:
  struct Found {
    const std::string* definition = nullptr;
    std::optional<std::size_t> sheet;  // whose own name it is; none: the workbook's
  };
  // A sheet name copied to `out` at `at`, waiting for its '!' or, after it, for its name.
  struct Prefix {
    std::size_t at;
    std::optional<std::size_t> sheet;
  };

  Found find(const std::string& upper, std::optional<std::size_t> sheet) const {
    if (sheet && scope_.sheets && *sheet < scope_.sheets->size()) {
      const DefinedNames& own = (*scope_.sheets)[*sheet];
      if (auto it = own.find(upper); it != own.end()) return {&it->second, sheet};
    }
    if (scope_.workbook) {
      if (auto it = scope_.workbook->find(upper); it != scope_.workbook->end()) return {&it->second, std::nullopt};
    }
    return {};
  }

  // Sheet2.Rate, as OpenDocument files name a sheet's own name from elsewhere.
  Found dotted(std::string_view word) const {
    if (!scope_.sheet_named) return {};
    for (std::size_t dot = word.find('.'); dot != std::string_view::npos; dot = word.find('.', dot + 1)) {
      const auto sheet = sheet_named(word.substr(0, dot));
      if (!sheet) continue;
      if (Found found = find(unicode::ascii_upper(word.substr(dot + 1)), sheet); found.definition) return found;
    }
    return {};
  }

  std::optional<std::size_t> sheet_named(std::string_view name) const {
    return scope_.sheet_named ? scope_.sheet_named(name) : std::nullopt;
  }

  const NameScope& scope_;
  std::size_t limit_;
};

bool Expander::expand(std::string_view text, std::optional<std::size_t> sheet, int depth, std::string& out) const {
  if (depth >= kMaxDepth) {
    out.append(text);
    return out.size() <= limit_;
  }
  local_names::LocalNameCursor locals(local_names::find_local_names(text));
  std::optional<Prefix> prefix, qualifier;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '"' || c == '\'') {
      const std::size_t end = detail::quoted_end(text, i, c, c == '\'');
      qualifier.reset();
      prefix.reset();
      if (c == '\'' && detail::next_non_space(text, end) == '!') {
        prefix = Prefix{out.size(), sheet_named(unquote(text.substr(i, end - i)))};
      }
      out.append(text.substr(i, end - i));
      i = end;
      continue;
    }
    const unicode::Decoded d = unicode::decode_at(text, i);
    if (!detail::starts_word(d.cp)) {
      if (c == '!') {
        qualifier = std::exchange(prefix, std::nullopt);
      } else if (is_blank(c)) {
        qualifier.reset();
      } else {
        qualifier.reset();
        prefix.reset();
      }
      out.append(text.substr(i, d.size));
      i += d.size;
      continue;
    }
    const std::size_t end = detail::word_end(text, i);
    const std::string_view word = text.substr(i, end - i);
    const char32_t next = detail::next_non_space(text, end);
    const std::optional<Prefix> on = std::exchange(qualifier, std::nullopt);
    prefix.reset();
    Found found;
    if (next == '!') {
      // A sheet prefix; another workbook's sheet ([1]Sheet1!) is none of ours.
      const bool external = i > 0 && text[i - 1] == ']';
      if (!on) prefix = Prefix{out.size(), external ? std::nullopt : sheet_named(word)};
    } else if (next == '(') {
      // A call of a name is a call of the LAMBDA it names; any other name stays a function's.
      if (!on && !locals.is_bound_at(word, i)) {
        found = find(unicode::ascii_upper(word), sheet);
        if (found.definition && !defines_lambda(*found.definition)) found = {};
      }
    } else {
      if (on) {
        if (on->sheet) found = find(unicode::ascii_upper(word), on->sheet);
        // A sheet of ours without such a name, where the word is no cell or column.
        if (on->sheet && !found.definition && next != ':' && !velmora_model::calc::parse_cell_ref(word)) {
          out.resize(on->at);
          out += "#NAME?";
          i = end;
          continue;
        }
      } else if (!locals.is_bound_at(word, i)) {
        found = find(unicode::ascii_upper(word), sheet);
        if (!found.definition) found = dotted(word);
      }
    }
    if (!found.definition) {
      out.append(word);
    } else {
      if (on) out.resize(on->at);
      const bool bare = !defines_lambda(*found.definition) && inserts_bare(*found.definition);
      if (!bare) out += '(';
      if (!expand(*found.definition, found.sheet, depth + 1, out)) return false;
      if (!bare) out += ')';
    }
    if (out.size() > limit_) return false;
    i = end;
  }
  return true;
}

}  // namespace

std::optional<std::string> expand_scoped_names_within(std::string_view formula, const NameScope& scope,
                                                      std::size_t limit) {
  const bool none = (!scope.workbook || scope.workbook->empty()) &&
                    (!scope.sheet || !scope.sheets || *scope.sheet >= scope.sheets->size() ||
                     (*scope.sheets)[*scope.sheet].empty()) &&
                    (!scope.sheets || formula.find_first_of("!.") == std::string_view::npos);
  if (none) return std::string(formula);
  std::string out;
  out.reserve(formula.size());
  if (!Expander(scope, limit).expand(formula, scope.sheet, 0, out)) return std::nullopt;
  return out;
}

std::optional<std::string> expand_defined_names_within(std::string_view formula,
                                                       const DefinedNames& names,
                                                       std::size_t limit) {
  NameScope scope;
  scope.workbook = &names;
  return expand_scoped_names_within(formula, scope, limit);
}

std::string expand_scoped_names(std::string_view formula, const NameScope& scope) {
  auto text = expand_scoped_names_within(formula, scope, kDefaultExpansionLimit);
  return text ? std::move(*text) : std::string(formula);
}

std::string expand_defined_names(std::string_view formula, const DefinedNames& names) {
  auto text = expand_defined_names_within(formula, names, kDefaultExpansionLimit);
  return text ? std::move(*text) : std::string(formula);
}

}  // namespace velmora_formula::engine
