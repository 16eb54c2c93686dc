#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "velmora/model/writer/inline_node.h"

namespace velmora_model::writer {

struct TableRowData;

// One block of a text document's body. Lists, quotes and table cells nest further blocks.
struct WriterBlock {
  struct Paragraph {
    TextAlign align = TextAlign::left;
    std::vector<InlineNode> runs;
    bool operator==(const Paragraph&) const = default;
  };
  struct Heading {
    std::uint8_t level = 1;  // kept as read; users clamp to 1..6 themselves
    TextAlign align = TextAlign::left;
    std::vector<InlineNode> runs;
    bool operator==(const Heading&) const = default;
  };
  // A list item is itself a list of blocks.
  struct BulletList {
    std::vector<std::vector<WriterBlock>> items;
    bool operator==(const BulletList&) const = default;
  };
  struct OrderedList {
    std::uint32_t start = 1;
    std::vector<std::vector<WriterBlock>> items;
    bool operator==(const OrderedList&) const = default;
  };
  struct Blockquote {
    std::vector<WriterBlock> blocks;
    bool operator==(const Blockquote&) const = default;
  };
  struct CodeBlock {
    std::optional<std::string> language;
    std::string code;
    bool operator==(const CodeBlock&) const = default;
  };
  struct Table {
    std::vector<TableRowData> rows;
    bool operator==(const Table&) const;
  };
  struct Image {
    std::string data_url;
    std::string alt;
    std::optional<double> width_pt;
    std::optional<double> height_pt;
    TextAlign align = TextAlign::left;
    bool operator==(const Image&) const = default;
  };
  struct HorizontalRule {
    bool operator==(const HorizontalRule&) const = default;
  };
  struct PageBreak {
    bool operator==(const PageBreak&) const = default;
  };

  std::variant<Paragraph, Heading, BulletList, OrderedList, Blockquote, CodeBlock, Table, Image,
               HorizontalRule, PageBreak>
      value;

  bool operator==(const WriterBlock&) const = default;
};

struct TableCellData {
  std::vector<WriterBlock> blocks;
  std::uint32_t colspan = 1;
  std::uint32_t rowspan = 1;
  std::optional<std::string> background;
  std::optional<TextAlign> align;
  bool operator==(const TableCellData&) const = default;
};

struct TableRowData {
  std::vector<TableCellData> cells;
  bool is_header = false;
  bool operator==(const TableRowData&) const = default;
};

inline bool WriterBlock::Table::operator==(const Table& other) const { return rows == other.rows; }

}  // namespace velmora_model::writer
