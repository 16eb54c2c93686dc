/*
 * Checks how Markdown text becomes text-document blocks, from whole texts down to single lines.
 * Expected blocks are put together with the builders of md_builders.h and compared by value. The
 * lower-level tests call parse_inline_md and parse_ordered_list_line directly, so a failure there
 * points to the line parsing rather than to the grouping of lines into blocks.
 */
#include <gtest/gtest.h>

#include "markdown/md_builders.h"
#include "velmora/core/markdown.h"

namespace velmora_core::markdown {
namespace {

using namespace velmora_core::testing;  // NOLINT: block builders

struct ImportCase {
  const char* name;
  std::string text;
  std::vector<WriterBlock> blocks;
};

TEST(MarkdownToWriter, BlocksFromLines) {
  // Each source line stands for itself unless it continues a list, a table or a code fence; even
  // neighbouring quote lines stay two quotes. A table's first row is marked as header and its
  // separator line is dropped. Ordered lists take their start from the first number, with 0 raised
  // to 1, and ignore the numbers that follow.
  const ImportCase cases[] = {
      {"heading_level_2", "## Title", {h(2, "Title")}},
      {"seven_hashes_is_paragraph", "####### x", {p("####### x")}},
      {"hash_without_space_is_paragraph", "#word", {p("#word")}},
      {"lines_stay_separate_paragraphs", "one\r\ntwo\n  three", {p("one"), p("two"), p("  three")}},
      {"rules", "---\n***\n___", {hr(), hr(), hr()}},
      {"quote_lines_not_merged", "> a\n> b", {quote({p("a")}), quote({p("b")})}},
      {"ordered_list_numbers_ignored_after_first", "1. a\n2. b\n7. c", {ol(1, {{p("a")}, {p("b")}, {p("c")}})}},
      {"ordered_list_start", "3. a\n4. b", {ol(3, {{p("a")}, {p("b")}})}},
      {"ordered_list_start_zero", "0. a", {ol(1, {{p("a")}})}},
      {"number_without_space", "1.a", {p("1.a")}},
      {"bullet_lists_split_by_blank_line", "- a\n\n* b", {ul({{p("a")}}), ul({{p("b")}})}},
      {"table_with_separator",
       "| A | B |\n| --- | :-: |\n| 1 | 2 |\n| 3 | 4 |",
       {table({row({cell({p("A")}), cell({p("B")})}, true), row({cell({p("1")}), cell({p("2")})}),
               row({cell({p("3")}), cell({p("4")})})})}},
      {"bars_with_space_make_one_empty_cell", "| |", {table({row({cell({p(std::vector<InlineNode>{})})}, true)})}},
      {"lone_bar_is_one_empty_cell", "|", {table({row({cell({p(std::vector<InlineNode>{})})}, true)})}},
      {"only_separator_adds_nothing", "|---|\nafter", {p("after")}},
      {"code_fence_with_language", "```rust\nfn main() {}\n\n  x\n```\nafter",
       {code_block("fn main() {}\n\n  x", "rust"), p("after")}},
      {"unclosed_fence_takes_the_rest", "```\na\n# b", {code_block("a\n# b")}},
  };
  for (const ImportCase& c : cases) {
    EXPECT_EQ(markdown_to_writer(c.text, "t.md").blocks, c.blocks) << c.name;
  }
}

TEST(MarkdownToWriter, EmptyTextGivesTheBlankDocument) {
  // Text of nothing but white space and line ends must equal the blank document in full, including
  // what blank makes of the name.
  for (std::string_view text : {"", "\n\n  \r\n"}) {
    EXPECT_EQ(markdown_to_writer(text, "notes.txt"), WriterDocument::blank("notes.txt"));
  }
}

struct InlineCase {
  const char* name;
  std::string line;
  std::vector<InlineNode> nodes;
};

TEST(ParseInlineMd, MarksAndLinks) {
  // Markers without a partner stay in the text as they are. An image is not recognised as such:
  // the exclamation mark remains plain text and the rest is read as a link.
  const InlineCase cases[] = {
      {"bold_plain_italic", "**a** and *b*", {text("a", bold()), text(" and "), text("b", italic())}},
      {"triple", "***x***", {text("x", bold_italic())}},
      {"lone_star_is_plain", "a * b", {text("a * b")}},
      {"link", "see [site](https://x.org) now", {text("see "), link("site", "https://x.org"), text(" now")}},
      {"link_target_with_space_is_plain", "[a](b c)", {text("[a](b c)")}},
      {"star_inside_code", "`a*b`", {text("a*b", code())}},
      {"strike", "~~gone~~", {text("gone", strike())}},
      {"image_stays_text_then_link", "![alt](img.png)", {text("!"), link("alt", "img.png")}},
      {"unclosed_bold", "**a", {text("**a")}},
      {"empty", "", {}},
  };
  for (const InlineCase& c : cases) EXPECT_EQ(parse_inline_md(c.line), c.nodes) << c.name;
}

TEST(ParseOrderedListLine, NumberAndRest) {
  using R = std::optional<std::pair<std::uint32_t, std::string_view>>;
  // The parentheses around the expected value keep the macro from splitting it at the comma inside
  // the braces.
  EXPECT_EQ(parse_ordered_list_line("12. x"), (R{{12, "x"}}));
  // 99999999999 does not fit into 32 bits, whose largest value is 4294967295. The line still
  // counts as a list item, with the number 1.
  EXPECT_EQ(parse_ordered_list_line("99999999999. x"), (R{{1, "x"}}));
  EXPECT_EQ(parse_ordered_list_line("2. "), (R{{2, ""}}));
  // The space after the dot is required, even if nothing follows it: "2. " is an item with empty
  // text, "2." is none.
  EXPECT_EQ(parse_ordered_list_line("2."), R{});
  EXPECT_EQ(parse_ordered_list_line("a. x"), R{});
}

}  // namespace
}  // namespace velmora_core::markdown
