// Markdown (and plain text) to text documents; text documents, workbooks and presentations to
// Markdown. The dialect is line-based and small: no nesting of inline marks, no escapes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "velmora/model/slides/presentation.h"
#include "velmora/model/workbook/workbook.h"
#include "velmora/model/writer/writer_document.h"

namespace velmora_core::markdown {

using velmora_model::writer::InlineNode;
using velmora_model::writer::WriterBlock;
using velmora_model::writer::WriterDocument;

// Never fails: text without any block gives the blank document titled `title`.
WriterDocument markdown_to_writer(std::string_view text, std::string_view title);

// Links, ***bold italic***, **bold**, ~~strike~~, `code` and *italic* of one line; anything
// unmatched is plain text.
std::vector<InlineNode> parse_inline_md(std::string_view line);

// "12. rest" -> (12, "rest"); 0, 1 and numbers past u32 give 1. Anything else gives nothing.
std::optional<std::pair<std::uint32_t, std::string_view>> parse_ordered_list_line(
    std::string_view trimmed);

// Appends the block's Markdown (ending in a line feed) to `out`.
void write_block_md(const WriterBlock& block, std::string& out);
void write_runs_md(const std::vector<InlineNode>& runs, std::string& out);

// Bars escaped with a backslash, line feeds as spaces, trimmed.
std::string escape_md_cell(std::string_view text);

// One pipe table per sheet, at most 500 rows by 64 columns each.
std::string calc_to_markdown(const velmora_model::calc::Workbook& workbook);
// One section per slide: title, elements top to bottom, notes as quotes.
std::string slides_to_markdown(const velmora_model::slides::Presentation& presentation);

}  // namespace velmora_core::markdown
