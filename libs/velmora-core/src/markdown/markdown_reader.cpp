#include "velmora/core/markdown.h"

#include "velmora/json/whitespace.h"

namespace velmora_core::markdown {
namespace {

using velmora_model::writer::TableCellData;
using velmora_model::writer::TableRowData;
using velmora_json::trim_unicode_whitespace;
using velmora_json::trim_unicode_whitespace_start;

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t lf = text.find('\n', start);
    if (lf == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    std::string_view line = text.substr(start, lf - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = lf + 1;
  }
  return lines;
}

WriterBlock paragraph_of(std::string_view text) {
  WriterBlock::Paragraph p;
  p.runs = parse_inline_md(text);
  return WriterBlock{std::move(p)};
}

bool is_bullet_line(std::string_view t) {
  return t.size() >= 2 && (t.substr(0, 2) == "- " || t.substr(0, 2) == "* ");
}

bool is_table_line(std::string_view t) { return !t.empty() && t.front() == '|' && t.back() == '|'; }

// The number of leading '#' when they are 1 to 6 and followed by a space, else 0.
std::size_t heading_level(std::string_view t) {
  std::size_t hashes = 0;
  while (hashes < t.size() && t[hashes] == '#') ++hashes;
  if (hashes == 0 || hashes > 6 || hashes >= t.size() || t[hashes] != ' ') return 0;
  return hashes;
}

// Cells between the outer bars, trimmed. A lone "|" reads as one empty cell.
std::vector<std::string_view> table_pieces(std::string_view t) {
  std::string_view inner = t.size() >= 2 ? t.substr(1, t.size() - 2) : std::string_view{};
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (true) {
    std::size_t bar = inner.find('|', start);
    std::string_view piece = inner.substr(start, bar == std::string_view::npos ? inner.npos : bar - start);
    pieces.push_back(trim_unicode_whitespace(piece));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  return pieces;
}

bool is_separator_row(const std::vector<std::string_view>& pieces) {
  for (std::string_view piece : pieces) {
    if (piece.empty() || piece.find_first_not_of("-: ") != std::string_view::npos) return false;
  }
  return true;
}

class MarkdownReader {
 public:
  explicit MarkdownReader(std::string_view text) : lines_(split_lines(text)) {}

  std::vector<WriterBlock> read() {
    while (i_ < lines_.size()) {
      std::string_view t = trim_unicode_whitespace(lines_[i_]);
      if (t.empty()) {
        ++i_;
        continue;
      }
      read_block(t);
    }
    return std::move(blocks_);
  }

 private:
  void read_block(std::string_view t) {
    if (t.substr(0, 3) == "```") return read_code(t);
    if (t == "---" || t == "***" || t == "___") {
      blocks_.push_back(WriterBlock{WriterBlock::HorizontalRule{}});
      ++i_;
      return;
    }
    if (std::size_t level = heading_level(t)) {
      WriterBlock::Heading h;
      h.level = static_cast<std::uint8_t>(level);
      h.runs = parse_inline_md(trim_unicode_whitespace(t.substr(level + 1)));
      blocks_.push_back(WriterBlock{std::move(h)});
      ++i_;
      return;
    }
    if (t.substr(0, 2) == "> ") {
      WriterBlock::Blockquote q;
      q.blocks.push_back(paragraph_of(t.substr(2)));
      blocks_.push_back(WriterBlock{std::move(q)});
      ++i_;
      return;
    }
    if (auto first = parse_ordered_list_line(t)) return read_ordered_list(first->first);
    if (is_bullet_line(t)) return read_bullet_list();
    if (is_table_line(t)) return read_table();
    blocks_.push_back(paragraph_of(lines_[i_]));
    ++i_;
  }

  void read_code(std::string_view t) {
    WriterBlock::CodeBlock code;
    std::string_view language = trim_unicode_whitespace(t.substr(3));
    if (!language.empty()) code.language = std::string(language);
    ++i_;
    bool first = true;
    while (i_ < lines_.size()) {
      std::string_view line = lines_[i_++];
      if (trim_unicode_whitespace_start(line).substr(0, 3) == "```") break;
      if (!first) code.code.push_back('\n');
      code.code.append(line);
      first = false;
    }
    blocks_.push_back(WriterBlock{std::move(code)});
  }

  void read_ordered_list(std::uint32_t start) {
    WriterBlock::OrderedList list;
    list.start = start;
    while (i_ < lines_.size()) {
      auto item = parse_ordered_list_line(trim_unicode_whitespace(lines_[i_]));
      if (!item) break;
      list.items.push_back({paragraph_of(item->second)});
      ++i_;
    }
    blocks_.push_back(WriterBlock{std::move(list)});
  }

  void read_bullet_list() {
    WriterBlock::BulletList list;
    while (i_ < lines_.size()) {
      std::string_view t = trim_unicode_whitespace(lines_[i_]);
      if (!is_bullet_line(t)) break;
      list.items.push_back({paragraph_of(t.substr(2))});
      ++i_;
    }
    blocks_.push_back(WriterBlock{std::move(list)});
  }

  void read_table() {
    WriterBlock::Table table;
    while (i_ < lines_.size()) {
      std::string_view t = trim_unicode_whitespace(lines_[i_]);
      if (!is_table_line(t)) break;
      ++i_;
      std::vector<std::string_view> pieces = table_pieces(t);
      if (is_separator_row(pieces)) continue;
      TableRowData row;
      row.is_header = table.rows.empty();
      for (std::string_view piece : pieces) {
        TableCellData cell;
        cell.blocks.push_back(paragraph_of(piece));
        row.cells.push_back(std::move(cell));
      }
      table.rows.push_back(std::move(row));
    }
    if (!table.rows.empty()) blocks_.push_back(WriterBlock{std::move(table)});
  }

  std::vector<std::string_view> lines_;
  std::size_t i_ = 0;
  std::vector<WriterBlock> blocks_;
};

}  // namespace

WriterDocument markdown_to_writer(std::string_view text, std::string_view title) {
  WriterDocument doc = WriterDocument::blank(title);
  std::vector<WriterBlock> blocks = MarkdownReader(text).read();
  if (!blocks.empty()) doc.blocks = std::move(blocks);
  return doc;
}

}  // namespace velmora_core::markdown
