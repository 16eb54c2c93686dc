// Names that LET and LAMBDA bind inside formula text, found without parsing,
// so that text-level rewrites (name translation, defined-name expansion) can
// leave them alone.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velmora_formula::local_names {

struct LocalName {
  std::string name;          // ASCII letters upper-cased, as the parser keys names
  std::size_t scope_begin;   // byte offset of the binding call's '('
  std::size_t scope_end;     // byte offset of its ')' (text size when unclosed)
};

// Every name bound by a LET (name slots: every other argument before the last)
// or a LAMBDA (every argument before the last) written in English or Turkish
// (LET, İZİN, LAMBDA), with the byte range of the call that binds it. An
// argument counts only when it is a single identifier.
std::vector<LocalName> find_local_names(std::string_view formula);

// Answers "is this identifier bound here?" while a rewrite walks the text
// from left to right, in time linear in the text.
class LocalNameCursor {
 public:
  explicit LocalNameCursor(std::vector<LocalName> names);

  // True when `ident` (compared with its ASCII letters upper-cased) is bound
  // by a call whose parentheses enclose byte offset `pos`. Offsets must not
  // decrease from one call to the next.
  bool is_bound_at(std::string_view ident, std::size_t pos);

 private:
  std::vector<LocalName> by_begin_;    // sorted by scope_begin
  std::size_t next_ = 0;               // first scope not yet entered
  std::vector<std::size_t> active_;    // entered scopes, a heap on scope_end
  std::unordered_map<std::string, int> bound_;  // name -> number of active scopes
};

}  // namespace velmora_formula::local_names
