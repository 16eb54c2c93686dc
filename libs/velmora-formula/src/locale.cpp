#include "velmora/formula/locale.h"

#include <unordered_map>

#include "formula_text.h"
#include "unicode.h"
#include "velmora/formula/function_names.h"
#include "velmora/formula/local_names.h"

namespace velmora_formula::locale {

namespace {

using NameMap = std::unordered_map<std::string_view, std::string_view>;

// Each Turkish name belongs to one function, and each function's first
// Turkish name is the one written towards Turkish.
const NameMap& turkish_to_english() {
  static const NameMap map = [] {
    NameMap m;
    for (const FunctionName& n : function_names()) {
      if (!n.turkish.empty()) m.emplace(n.turkish, n.english);
      if (!n.turkish_second.empty()) m.emplace(n.turkish_second, n.english);
    }
    return m;
  }();
  return map;
}

const NameMap& english_to_turkish() {
  static const NameMap map = [] {
    NameMap m;
    for (const FunctionName& n : function_names()) {
      if (!n.turkish.empty()) m.emplace(n.english, n.turkish);
    }
    return m;
  }();
  return map;
}

std::optional<std::string> lookup(const NameMap& map, const std::string& key) {
  const auto it = map.find(key);
  if (it == map.end()) return std::nullopt;
  return std::string(it->second);
}

class Translator {
 public:
  Translator(std::string_view text, bool to_english)
      : text_(text), to_english_(to_english), locals_(local_names::find_local_names(text)) {}

  std::string run() {
    out_.reserve(text_.size() + 16);
    std::size_t i = 0;
    while (i < text_.size()) {
      const char c = text_[i];
      if (c == '"') {
        const std::size_t end = detail::quoted_end(text_, i, '"', true);
        out_.append(text_.substr(i, end - i));
        i = end;
      } else if (c == '\'') {
        const std::size_t end = detail::quoted_end(text_, i, '\'', false);
        out_.append(text_.substr(i, end - i));
        i = end;
      } else if (c == '{') {
        ++braces_;
        out_.push_back(c);
        ++i;
      } else if (c == '}') {
        if (braces_ > 0) --braces_;
        out_.push_back(c);
        ++i;
      } else if (c == ',' || c == ';' || c == '\\') {
        out_.push_back(separator(c));
        ++i;
      } else {
        const unicode::Decoded d = unicode::decode_at(text_, i);
        if (detail::starts_word(d.cp)) {
          const std::size_t end = detail::word_end(text_, i);
          word(text_.substr(i, end - i), i, end);
          i = end;
        } else {
          out_.append(text_.substr(i, d.size));
          i += d.size;
        }
      }
    }
    return std::move(out_);
  }

 private:
  char separator(char c) const {
    if (braces_ > 0) {
      if (to_english_ && c == '\\') return ',';
      if (!to_english_ && c == ',') return '\\';
      return c;
    }
    if (to_english_ && c == ';') return ',';
    if (!to_english_ && c == ',') return ';';
    return c;
  }

  void word(std::string_view w, std::size_t pos, std::size_t end) {
    if (locals_.is_bound_at(w, pos)) {
      out_.append(w);
      return;
    }
    std::optional<std::string> replacement;
    if (detail::next_non_space(text_, end) == '(') {
      replacement = to_english_ ? lookup(turkish_to_english(), turkish_upper(w))
                                : en_to_tr_name(w);
    } else if (to_english_) {
      const std::string upper = turkish_upper(w);
      if (upper == "DOĞRU") replacement = "TRUE";
      if (upper == "YANLIŞ") replacement = "FALSE";
    } else {
      const std::string upper = unicode::ascii_upper(w);
      if (upper == "TRUE") replacement = "DOĞRU";
      if (upper == "FALSE") replacement = "YANLIŞ";
    }
    out_.append(replacement ? std::string_view(*replacement) : w);
  }

  std::string_view text_;
  bool to_english_;
  local_names::LocalNameCursor locals_;
  std::string out_;
  int braces_ = 0;
};

}  // namespace

std::string turkish_upper(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const unicode::Decoded d = unicode::decode_at(text, i);
    if (d.cp == U'i') {
      out += "İ";
    } else if (d.cp == U'ı') {
      out.push_back('I');
    } else if (d.cp == 0xFFFD && d.size == 1) {
      out.append(text.substr(i, 1));  // keep malformed bytes as they are
    } else {
      unicode::append_upper(out, d.cp);
    }
    i += d.size;
  }
  return out;
}

std::optional<std::string> en_to_tr_name(std::string_view name) {
  return lookup(english_to_turkish(), unicode::ascii_upper(name));
}

std::optional<std::string> tr_to_en_name(std::string_view name) {
  return lookup(turkish_to_english(), turkish_upper(name));
}

std::string translate_formula_tokens(std::string_view formula, bool english_target,
                                     bool to_localized) {
  if (to_localized && english_target) return std::string(formula);
  return Translator(formula, !to_localized).run();
}

}  // namespace velmora_formula::locale
