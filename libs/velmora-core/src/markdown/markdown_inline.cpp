#include "velmora/core/markdown.h"

#include "velmora/json/whitespace.h"

namespace velmora_core::markdown {
namespace {

using velmora_model::writer::LinkRun;
using velmora_model::writer::TextMarks;
using velmora_model::writer::TextRun;

bool starts_at(std::string_view s, std::size_t i, std::string_view token) {
  return s.substr(i, token.size()) == token;
}

// A pair of `token`s from position i with something between them: the inner text and the
// position after the closing token.
std::optional<std::pair<std::string_view, std::size_t>> match_pair(std::string_view s,
                                                                   std::size_t i,
                                                                   std::string_view token) {
  if (!starts_at(s, i, token)) return std::nullopt;
  const std::size_t open_end = i + token.size();
  const std::size_t close = s.find(token, open_end);
  if (close == std::string_view::npos || close == open_end) return std::nullopt;
  return std::pair{s.substr(open_end, close - open_end), close + token.size()};
}

std::optional<std::pair<LinkRun, std::size_t>> match_link(std::string_view s, std::size_t i) {
  if (s[i] != '[') return std::nullopt;
  const std::size_t mid = s.find("](", i + 1);
  if (mid == std::string_view::npos) return std::nullopt;
  std::string_view label = s.substr(i + 1, mid - i - 1);
  if (label.empty() || label.find('[') != std::string_view::npos) return std::nullopt;
  const std::size_t close = s.find(')', mid + 2);
  if (close == std::string_view::npos) return std::nullopt;
  std::string_view target = velmora_json::trim_unicode_whitespace(s.substr(mid + 2, close - mid - 2));
  if (target.empty() || target.find_first_of(" \n\r") != std::string_view::npos) return std::nullopt;
  LinkRun link;
  link.text = std::string(label);
  link.href = std::string(target);
  return std::pair{std::move(link), close + 1};
}

InlineNode marked(std::string_view text, void (*mark)(TextMarks&)) {
  TextRun run;
  run.text = std::string(text);
  mark(run.marks);
  return InlineNode{std::move(run)};
}

}  // namespace

std::vector<InlineNode> parse_inline_md(std::string_view s) {
  std::vector<InlineNode> nodes;
  std::size_t i = 0;
  while (i < s.size()) {
    if (auto link = match_link(s, i)) {
      nodes.push_back(InlineNode{std::move(link->first)});
      i = link->second;
      continue;
    }
    if (auto m = match_pair(s, i, "***")) {
      nodes.push_back(marked(m->first, [](TextMarks& k) { k.bold = k.italic = true; }));
      i = m->second;
      continue;
    }
    if (auto m = match_pair(s, i, "**")) {
      nodes.push_back(marked(m->first, [](TextMarks& k) { k.bold = true; }));
      i = m->second;
      continue;
    }
    if (auto m = match_pair(s, i, "~~")) {
      nodes.push_back(marked(m->first, [](TextMarks& k) { k.strike = true; }));
      i = m->second;
      continue;
    }
    if (auto m = match_pair(s, i, "`")) {
      nodes.push_back(marked(m->first, [](TextMarks& k) { k.code = true; }));
      i = m->second;
      continue;
    }
    if (!starts_at(s, i, "* ")) {
      if (auto m = match_pair(s, i, "*")) {
        nodes.push_back(marked(m->first, [](TextMarks& k) { k.italic = true; }));
        i = m->second;
        continue;
      }
    }
    std::size_t end = s.find_first_of("[~*`", i + 1);
    if (end == std::string_view::npos) end = s.size();
    std::string_view plain = s.substr(i, end - i);
    i = end;
    if (!nodes.empty()) {
      auto* last = std::get_if<TextRun>(&nodes.back().value);
      if (last != nullptr && last->marks == TextMarks{}) {
        last->text.append(plain);
        continue;
      }
    }
    TextRun run;
    run.text = std::string(plain);
    nodes.push_back(InlineNode{std::move(run)});
  }
  return nodes;
}

std::optional<std::pair<std::uint32_t, std::string_view>> parse_ordered_list_line(
    std::string_view t) {
  std::size_t digits = 0;
  while (digits < t.size() && t[digits] >= '0' && t[digits] <= '9') ++digits;
  if (digits == 0 || t.size() < digits + 2 || t[digits] != '.' || t[digits + 1] != ' ') {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  bool overflow = false;
  for (std::size_t k = 0; k < digits && !overflow; ++k) {
    value = value * 10 + static_cast<std::uint64_t>(t[k] - '0');
    overflow = value > 0xFFFFFFFFull;
  }
  const std::uint32_t number = (overflow || value <= 1) ? 1 : static_cast<std::uint32_t>(value);
  return std::pair{number, t.substr(digits + 2)};
}

}  // namespace velmora_core::markdown
