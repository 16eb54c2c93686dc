#include <gtest/gtest.h>

#include "markdown/md_builders.h"
#include "velmora/core/html_io.h"

namespace velmora_core::markdown {
namespace {

using namespace velmora_core::testing;  // NOLINT: block builders
using velmora_model::writer::WriterDocument;

std::string body_of(std::vector<WriterBlock> blocks) {
  std::string out;
  for (const WriterBlock& b : blocks) write_block_html(b, out);
  return out;
}

TEST(WriterToHtml, WholePage) {
  WriterDocument doc = WriterDocument::blank("A & B");
  doc.blocks = {p("x")};
  EXPECT_EQ(writer_to_html(doc),
            "<!DOCTYPE html><html lang=\"tr\"><head><meta charset=\"utf-8\"><title>A &amp; B</title>"
            "<style>body{font-family:system-ui,sans-serif;max-width:780px;margin:40px auto;"
            "line-height:1.6;color:#0f2238}table{border-collapse:collapse;width:100%}th,td{border:1px "
            "solid #cbd5e1;padding:6px 10px}</style></head><body><p>x</p></body></html>");
}

TEST(WriteBlockHtml, Blocks) {
  WriterBlock::Heading deep;
  deep.level = 9;
  deep.runs = {text("d")};
  WriterBlock::Heading zero;
  zero.level = 0;
  WriterBlock::Image img{"data:image/png;base64,AA==", "a\"b", 100.0, 50.0};
  const struct {
    const char* name;
    std::vector<WriterBlock> blocks;
    std::string html;
  } cases[] = {
      {"heading_clamped", {WriterBlock{deep}, WriterBlock{zero}}, "<h6>d</h6><h1></h1>"},
      {"lists", {ul({{p("a")}}), ol(5, {{p("b")}})}, "<ul><li><p>a</p></li></ul><ol><li><p>b</p></li></ol>"},
      {"quote_and_code", {quote({p("q")}), code_block("<x>", "js")}, "<blockquote><p>q</p></blockquote><pre><code>&lt;x&gt;</code></pre>"},
      {"header_row", {table({row({cell({p("H")})}, true), row({cell({p("d")})})})},
       "<table><tr><th><p>H</p></th></tr><tr><td><p>d</p></td></tr></table>"},
      {"image_without_size", {WriterBlock{img}}, "<img src=\"data:image/png;base64,AA==\" alt=\"a&quot;b\" style=\"max-width:100%\"/>"},
      {"rule_and_break", {hr(), WriterBlock{WriterBlock::PageBreak{}}}, "<hr/><div style=\"page-break-after:always\"></div>"},
  };
  for (const auto& c : cases) EXPECT_EQ(body_of(c.blocks), c.html) << c.name;
}

TEST(WriteRunsHtml, MarksAndLinks) {
  velmora_model::writer::TextMarks all = bold_italic();
  all.code = all.underline = all.strike = true;
  const struct {
    const char* name;
    std::vector<InlineNode> runs;
    std::string html;
  } cases[] = {
      {"bold_inside_italic", {text("x", bold_italic())}, "<em><strong>x</strong></em>"},
      {"all_marks_in_order", {text("x", all)}, "<s><u><em><strong><code>x</code></strong></em></u></s>"},
      {"escaped_text", {text("<a & 'b'>")}, "&lt;a &amp; &apos;b&apos;&gt;"},
      {"link_marks_not_written", {link("t", "https://x?a=1&b=2", bold())}, "<a href=\"https://x?a=1&amp;b=2\">t</a>"},
      {"page_number_and_break",
       {InlineNode{velmora_model::writer::PageNumberNode{}}, InlineNode{velmora_model::writer::LineBreakNode{}}},
       "1<br/>"},
      // Script and data targets would run or load when the page is opened: they become text.
      {"javascript_link_as_text", {link("click", "javascript:alert(1)")}, "click"},
      {"hidden_scheme_as_text", {link("c", " JaVa\tScRiPt:x")}, "c"},
      {"vbscript_link_as_text", {link("c", "vbscript:msgbox")}, "c"},
      {"data_html_link_as_text", {link("c", "data:text/html,<b>")}, "c"},
      {"data_image_link_kept", {link("c", "data:image/png;base64,AA==")}, "<a href=\"data:image/png;base64,AA==\">c</a>"},
      {"relative_link_kept", {link("c", "notes/a.html")}, "<a href=\"notes/a.html\">c</a>"},
  };
  for (const auto& c : cases) {
    std::string out;
    write_runs_html(c.runs, out);
    EXPECT_EQ(out, c.html) << c.name;
  }
}

}  // namespace
}  // namespace velmora_core::markdown
