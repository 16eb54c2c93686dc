// Names that LET and LAMBDA bind inside formula text, found without parsing,
// so that text-level rewrites (name translation, defined-name expansion) can
// leave them alone.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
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

// True when the identifier `ident` written at byte offset `pos` is one of the
// names bound around that position.
bool is_local_name_at(const std::vector<LocalName>& names, std::string_view ident,
                      std::size_t pos);

}  // namespace velmora_formula::local_names
