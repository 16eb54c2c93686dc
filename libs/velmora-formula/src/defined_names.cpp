#include "velmora/formula/defined_names.h"

#include "formula_text.h"
#include "unicode.h"
#include "velmora/model/workbook/cell_ref.h"
#include "velmora/formula/local_names.h"

namespace velmora_formula::engine {

namespace {

// Deeper chains of names stay unexpanded and later evaluate to #NAME?.
constexpr int kMaxPasses = 6;

bool inserts_bare(std::string_view definition) {
  return definition.find(':') != std::string_view::npos ||
         definition.find('!') != std::string_view::npos ||
         velmora_model::calc::parse_cell_ref(definition).has_value();
}

// One pass over the text; `replaced` tells whether anything changed.
std::string expand_once(std::string_view text, const DefinedNames& names, bool& replaced,
                        std::size_t limit) {
  local_names::LocalNameCursor locals(local_names::find_local_names(text));
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '"' || c == '\'') {
      const std::size_t end = detail::quoted_end(text, i, c, false);
      out.append(text.substr(i, end - i));
      i = end;
      continue;
    }
    const unicode::Decoded d = unicode::decode_at(text, i);
    if (!detail::starts_word(d.cp)) {
      out.append(text.substr(i, d.size));
      i += d.size;
      continue;
    }
    const std::size_t end = detail::word_end(text, i);
    const std::string_view word = text.substr(i, end - i);
    const char32_t next = detail::next_non_space(text, end);
    const auto found = (next == '(' || next == '!' || locals.is_bound_at(word, i))
                           ? names.end()
                           : names.find(unicode::ascii_upper(word));
    if (found == names.end()) {
      out.append(word);
    } else if (inserts_bare(found->second)) {
      out += found->second;
      replaced = true;
    } else {
      out += "(" + found->second + ")";
      replaced = true;
    }
    if (out.size() > limit) return out;
    i = end;
  }
  return out;
}

}  // namespace

std::optional<std::string> expand_defined_names_within(std::string_view formula,
                                                       const DefinedNames& names,
                                                       std::size_t limit) {
  std::string text(formula);
  if (names.empty()) return text;
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    bool replaced = false;
    std::string next = expand_once(text, names, replaced, limit);
    if (next.size() > limit) return std::nullopt;
    text = std::move(next);
    if (!replaced) break;
  }
  return text;
}

std::string expand_defined_names(std::string_view formula, const DefinedNames& names) {
  auto text = expand_defined_names_within(formula, names, kDefaultExpansionLimit);
  return text ? std::move(*text) : std::string(formula);
}

}  // namespace velmora_formula::engine
