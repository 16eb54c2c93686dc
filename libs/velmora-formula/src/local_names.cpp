#include "velmora/formula/local_names.h"

#include <algorithm>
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

LocalNameCursor::LocalNameCursor(std::vector<LocalName> names) : by_begin_(std::move(names)) {
  std::stable_sort(by_begin_.begin(), by_begin_.end(),
                   [](const LocalName& a, const LocalName& b) {
                     return a.scope_begin < b.scope_begin;
                   });
}

bool LocalNameCursor::is_bound_at(std::string_view ident, std::size_t pos) {
  if (by_begin_.empty()) return false;
  const auto ends_later = [this](std::size_t a, std::size_t b) {
    return by_begin_[a].scope_end > by_begin_[b].scope_end;
  };
  while (next_ < by_begin_.size() && by_begin_[next_].scope_begin <= pos) {
    ++bound_[by_begin_[next_].name];
    active_.push_back(next_++);
    std::push_heap(active_.begin(), active_.end(), ends_later);
  }
  while (!active_.empty() && by_begin_[active_.front()].scope_end < pos) {
    std::pop_heap(active_.begin(), active_.end(), ends_later);
    --bound_[by_begin_[active_.back()].name];
    active_.pop_back();
  }
  if (active_.empty()) return false;
  const auto it = bound_.find(unicode::ascii_upper(ident));
  return it != bound_.end() && it->second > 0;
}

}  // namespace velmora_formula::local_names
