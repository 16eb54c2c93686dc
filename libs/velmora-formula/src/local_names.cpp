#include "velmora/formula/local_names.h"

#include <optional>

#include "formula_text.h"
#include "unicode.h"
#include "velmora/formula/locale.h"

namespace velmora_formula::local_names {

namespace {

enum class Binder { None, Let, Lambda };

Binder binder_of(std::string_view word) {
  const std::string upper = unicode::ascii_upper(word);
  if (upper == "LET" || upper == "LAMBDA") return upper == "LET" ? Binder::Let : Binder::Lambda;
  if (locale::turkish_upper(word) == "İZİN") return Binder::Let;
  return Binder::None;
}

// One open parenthesis while scanning.
struct Frame {
  Frame(Binder b, std::size_t at) : binder(b), open(at) {}

  Binder binder;
  std::size_t open;
  int braces = 0;
  // Per argument: the identifier when the argument is exactly one identifier.
  std::vector<std::optional<std::string>> args;
  // State of the argument being read.
  bool arg_empty = true;
  std::optional<std::string> arg_word;

  void note_other() {
    arg_empty = false;
    arg_word.reset();
  }
  void note_word(std::string_view word) {
    if (arg_empty) {
      arg_word = unicode::ascii_upper(word);
      arg_empty = false;
    } else {
      arg_word.reset();
    }
  }
  void finish_arg() {
    args.push_back(arg_word);
    arg_empty = true;
    arg_word.reset();
  }
};

void close_frame(Frame& frame, std::size_t end, std::vector<LocalName>& out) {
  frame.finish_arg();
  if (frame.binder == Binder::None || frame.args.size() < 2) return;
  const std::size_t last = frame.args.size() - 1;
  const std::size_t step = frame.binder == Binder::Let ? 2 : 1;
  for (std::size_t i = 0; i < last; i += step) {
    if (frame.args[i]) out.push_back(LocalName{*frame.args[i], frame.open, end});
  }
}

}  // namespace

std::vector<LocalName> find_local_names(std::string_view text) {
  std::vector<LocalName> out;
  std::vector<Frame> frames;
  Binder pending = Binder::None;  // binder named by the word just read, if '(' follows
  std::size_t i = 0;
  while (i < text.size()) {
    const unicode::Decoded d = unicode::decode_at(text, i);
    const char32_t c = d.cp;
    if (unicode::is_white_space(c)) {
      i += d.size;
      continue;
    }
    const Binder binder = pending;
    pending = Binder::None;
    if (c == '"' || c == '\'') {
      if (!frames.empty()) frames.back().note_other();
      i = detail::quoted_end(text, i, static_cast<char>(c), c == '"');
    } else if (detail::starts_word(c)) {
      const std::size_t end = detail::word_end(text, i);
      const std::string_view word = text.substr(i, end - i);
      if (!frames.empty()) frames.back().note_word(word);
      pending = binder_of(word);
      i = end;
    } else if (c == '(') {
      if (!frames.empty()) frames.back().note_other();
      frames.emplace_back(binder, i);
      ++i;
    } else if (c == ')') {
      if (!frames.empty()) {
        close_frame(frames.back(), i, out);
        frames.pop_back();
      }
      ++i;
    } else if (!frames.empty() && (c == ',' || c == ';') && frames.back().braces == 0) {
      frames.back().finish_arg();
      ++i;
    } else {
      if (!frames.empty()) {
        Frame& f = frames.back();
        if (c == '{') ++f.braces;
        if (c == '}' && f.braces > 0) --f.braces;
        f.note_other();
      }
      i += d.size;
    }
  }
  while (!frames.empty()) {
    close_frame(frames.back(), text.size(), out);
    frames.pop_back();
  }
  return out;
}

bool is_local_name_at(const std::vector<LocalName>& names, std::string_view ident,
                      std::size_t pos) {
  if (names.empty()) return false;
  const std::string upper = unicode::ascii_upper(ident);
  for (const LocalName& n : names) {
    if (n.scope_begin <= pos && pos <= n.scope_end && n.name == upper) return true;
  }
  return false;
}

}  // namespace velmora_formula::local_names
