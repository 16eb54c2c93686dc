#include "velmora/model/writer/header_fields.h"

#include <algorithm>

namespace velmora_model::writer {
namespace {

constexpr char kOpen = '\x1e';

bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t characters(std::string_view s) {
  return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) { return !continuation(c); }));
}

// The byte where the `at`-th character starts, or npos past the end.
std::size_t byte_of(std::string_view s, std::size_t at) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (continuation(s[i])) continue;
    if (chars++ == at) return i;
  }
  return chars == at ? s.size() : std::string_view::npos;
}

void settle_part(std::string& text, std::string_view part, const std::vector<std::string>& codes,
                 std::vector<HeaderField>& fields) {
  if (text.find(kOpen) == std::string::npos && text.find(kFieldClose) == std::string::npos) return;
  std::string out;
  // The outermost field open and where its text began; fields inside another's text are that text.
  std::size_t open = std::string::npos, begin = 0;
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == kOpen) {
      const std::size_t end = text.find(kFieldClose[0], i);
      if (end == std::string::npos) break;
      if (depth++ == 0) {
        const std::string digits = text.substr(i + 1, end - i - 1);
        const std::size_t number =
            !digits.empty() && digits.size() < 9 && digits.find_first_not_of("0123456789") == std::string::npos
                ? std::stoul(digits)
                : codes.size();
        open = number < codes.size() ? number : std::string::npos;
        begin = out.size();
      }
      i = end;
      continue;
    }
    if (text[i] == kFieldClose[0]) {
      if (depth > 0 && --depth == 0 && open != std::string::npos) {
        fields.push_back({std::string(part), static_cast<std::uint32_t>(characters(std::string_view(out).substr(0, begin))),
                          codes[open], out.substr(begin)});
      }
      continue;
    }
    out += text[i];
  }
  text = std::move(out);
}

}  // namespace

std::string field_open(std::size_t n) { return kOpen + std::to_string(n) + std::string(kFieldClose); }

void settle_fields(HeaderFooter& hf, const std::vector<std::string>& codes) {
  settle_part(hf.left, "left", codes, hf.fields);
  settle_part(hf.center, "center", codes, hf.fields);
  settle_part(hf.right, "right", codes, hf.fields);
  // A page number ending its text is the page number the footer has always had after its words.
  std::erase_if(hf.fields, [&](const HeaderField& f) {
    return f.shown.empty() && field_kind(f.code) == "PAGE" && f.at == characters(part_text(hf, f.part));
  });
}

std::string trim_marked(std::string_view text, const std::vector<std::string>& codes) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  std::size_t first = 0;
  while (first < text.size() && space(text[first])) ++first;
  // From the end, white space goes, also before page numbers that show nothing.
  std::string tail;
  std::size_t last = text.size();
  while (last > first) {
    if (space(text[last - 1])) {
      --last;
      continue;
    }
    const std::size_t open = text.rfind(kOpen, last - 1);
    if (open == std::string_view::npos || open < first || last - open < 4 || text.substr(last - 2, 2) != "\x1f\x1f") break;
    const std::string_view digits = text.substr(open + 1, last - 2 - open - 1);
    if (digits.size() > 8 || digits.find_first_not_of("0123456789") != std::string_view::npos) break;
    const std::size_t n = std::stoul(std::string(digits));
    if (n >= codes.size() || field_kind(codes[n]) != "PAGE") break;
    tail.insert(0, text.substr(open, last - open));
    last = open;
  }
  return std::string(text.substr(first, last - first)) + tail;
}

std::string field_kind(std::string_view code) {
  const std::size_t from = code.find_first_not_of(" \t");
  if (from == std::string_view::npos) return {};
  code.remove_prefix(from);
  std::string word(code.substr(0, code.find_first_of(" \t\\")));
  for (char& c : word) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  return word;
}

const std::string& part_text(const HeaderFooter& hf, std::string_view part) {
  return part == "left" ? hf.left : part == "right" ? hf.right : hf.center;
}

std::vector<FieldSpan> field_spans(const HeaderFooter& hf, std::string_view part) {
  const std::string_view text = part_text(hf, part);
  std::vector<FieldSpan> spans;
  for (const HeaderField& f : hf.fields) {
    if (f.part != part) continue;
    const std::size_t begin = byte_of(text, f.at);
    if (begin == std::string_view::npos || text.substr(begin, f.shown.size()) != f.shown) continue;
    spans.push_back({begin, begin + f.shown.size(), &f});
  }
  std::sort(spans.begin(), spans.end(), [](const FieldSpan& a, const FieldSpan& b) { return a.begin < b.begin; });
  // Two fields claiming the same text: the first keeps it.
  std::vector<FieldSpan> apart;
  for (const FieldSpan& s : spans) {
    if (apart.empty() || s.begin >= apart.back().end) apart.push_back(s);
  }
  return apart;
}

bool has_field(const HeaderFooter& hf, std::string_view kind) {
  for (std::string_view part : {"left", "center", "right"}) {
    for (const FieldSpan& s : field_spans(hf, part)) {
      if (field_kind(s.field->code) == kind) return true;
    }
  }
  return false;
}

std::string fill_fields(const HeaderFooter& hf, std::string_view part,
                        const std::function<std::string(const HeaderField&)>& show) {
  const std::string& text = part_text(hf, part);
  std::string out;
  std::size_t at = 0;
  for (const FieldSpan& s : field_spans(hf, part)) {
    out.append(text, at, s.begin - at);
    out += show(*s.field);
    at = s.end;
  }
  out.append(text, at);
  return out;
}

void set_part_text(HeaderFooter& hf, std::string_view part, std::string text) {
  const std::string old = part_text(hf, part);
  std::size_t prefix = 0;
  while (prefix < old.size() && prefix < text.size() && old[prefix] == text[prefix]) ++prefix;
  while (prefix > 0 && prefix < old.size() && continuation(old[prefix])) --prefix;
  std::size_t suffix = 0;
  while (suffix < old.size() - prefix && suffix < text.size() - prefix &&
         old[old.size() - 1 - suffix] == text[text.size() - 1 - suffix]) {
    ++suffix;
  }
  while (suffix > 0 && continuation(old[old.size() - suffix])) --suffix;
  const std::size_t changed_end = old.size() - suffix;
  const long shift = static_cast<long>(characters(text)) - static_cast<long>(characters(old));
  std::vector<HeaderField> kept;
  for (const FieldSpan& s : field_spans(hf, part)) {
    HeaderField f = *s.field;
    if (s.end <= prefix) {
      kept.push_back(std::move(f));
    } else if (s.begin >= changed_end) {
      f.at = static_cast<std::uint32_t>(static_cast<long>(f.at) + shift);
      kept.push_back(std::move(f));
    }
  }
  std::erase_if(hf.fields, [&](const HeaderField& f) { return f.part == part; });
  for (auto& f : kept) hf.fields.push_back(std::move(f));
  (part == "left" ? hf.left : part == "right" ? hf.right : hf.center) = std::move(text);
}

}  // namespace velmora_model::writer
