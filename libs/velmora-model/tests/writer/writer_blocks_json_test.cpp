#include <gtest/gtest.h>

#include <string>

#include "velmora/model/writer/writer_json.h"
#include "writer/json_test_support.h"

namespace velmora_model::writer {
namespace {

const test::PayloadReaders<WriterDocument> kReaders{read_writer_document_json,
                                                    read_writer_document_buffered,
                                                    read_writer_document_value};

std::string in_document(const std::string& blocks) { return R"({"blocks":[)" + blocks + "]}"; }

std::string write(const WriterDocument& doc) {
  std::string out;
  write_writer_document_json(doc, out);
  return out;
}

// The written "blocks" array of a document holding `blocks`.
std::string written_blocks(const WriterDocument& doc) {
  const std::string text = write(doc);
  const auto start = text.find(R"("blocks":)") + 9;
  const auto end = text.find(R"(,"comments":)");
  return text.substr(start, end - start);
}

struct BlockCase {
  std::string blocks;  // the items of "blocks"
  const char* value;
  const char* content = nullptr;
  const char* text = nullptr;
};

void expect_blocks(const BlockCase& c) {
  const std::string doc = in_document(c.blocks);
  test::expect_case(kReaders, test::Case{doc.c_str(), c.value, c.content, c.text});
}

constexpr const char* kBlockNames =
    "one of `paragraph`, `heading`, `bulletList`, `orderedList`, `blockquote`, `codeBlock`, "
    "`table`, `image`, `horizontalRule`, `pageBreak`";

TEST(WriterBlocksJsonTest, BlockReadingCases) {
  const BlockCase cases[] = {
      {R"({"type":"paragraph","runs":[]})", "ok"},
      {R"({"type":"paragraph"})", "missing field `runs`"},
      {R"({"runs":[]})", "missing field `type`"},
      {R"([])", "missing field `type`"},
      {R"({"type":"paragraph","type":"heading","runs":[]})", "missing field `level`",
       "duplicate field `type`", "duplicate field `type` at line 1 column 37"},
      {R"({"type":"Paragraph","runs":[]})",
       "unknown variant `Paragraph`, expected one of `paragraph`, `heading`, `bulletList`, "
       "`orderedList`, `blockquote`, `codeBlock`, `table`, `image`, `horizontalRule`, `pageBreak`"},
      {R"({"type":5})", "invalid type: integer `5`, expected variant identifier"},
      {R"(5)", "invalid type: integer `5`, expected internally tagged enum WriterBlock"},
      {R"({"type":"paragraph","align":"Left","runs":[]})",
       "unknown variant `Left`, expected one of `left`, `center`, `right`, `justify`"},
      {R"({"type":"paragraph","align":"centre","runs":[]})",
       "unknown variant `centre`, expected one of `left`, `center`, `right`, `justify`"},
      {R"({"type":"paragraph","align":null,"runs":[]})",
       "invalid type: null, expected string or map"},
      {R"({"type":"paragraph","runs":[],"runs":[{"type":"text","text":"a"}]})", "ok",
       "duplicate field `runs`", "duplicate field `runs` at line 1 column"},
      {R"({"type":"heading","runs":[]})", "missing field `level`"},
      {R"({"type":"heading","level":256,"runs":[]})",
       "invalid value: integer `256`, expected u8"},
      {R"({"type":"heading","level":-1,"runs":[]})", "invalid value: integer `-1`, expected u8"},
      {R"({"type":"heading","level":2.0,"runs":[]})",
       "invalid type: floating point `2.0`, expected u8"},
      {R"({"type":"orderedList","start":4294967296,"items":[]})",
       "invalid value: integer `4294967296`, expected u32"},
      {R"({"type":"bulletList","items":[{}]})", "invalid type: map, expected a sequence"},
      {R"({"type":"bulletList","items":null})", "invalid type: null, expected a sequence"},
      {R"({"type":"image","dataUrl":"d","widthPt":1,"heightPt":1})", "missing field `alt`"},
      {R"({"type":"image","dataUrl":"d","alt":"","widthPt":"wide"})",
       "invalid type: string \"wide\", expected f64"},
      {R"({"type":"codeBlock"})", "missing field `code`"},
      {R"({"type":"table","rows":[{"cells":[{}]}]})", "missing field `blocks`"},
      {R"({"type":"table","rows":[{"isHeader":true}]})", "missing field `cells`"},
      {R"({"type":"table","rows":[5]})", "invalid type: integer `5`, expected struct TableRowData"},
      {R"({"type":"table","rows":[{"cells":[null]}]})",
       "invalid type: null, expected struct TableCellData"},
      {R"({"type":"table","rows":[{"cells":[{"blocks":[],"align":"middle"}]}]})",
       "unknown variant `middle`, expected one of `left`, `center`, `right`, `justify`"},
      {R"(["paragraph"])",
       "invalid length 1, expected struct variant WriterBlock::Paragraph with 6 elements"},
      {R"(["heading"])",
       "invalid length 0, expected struct variant WriterBlock::Heading with 7 elements"},
      {R"(["image","d"])",
       "invalid length 1, expected struct variant WriterBlock::Image with 7 elements"},
      {R"(["image","d",""])",
       "invalid length 2, expected struct variant WriterBlock::Image with 7 elements"},
      {R"(["bulletList"])",
       "invalid length 0, expected struct variant WriterBlock::BulletList with 3 elements"},
      {R"(["paragraph","left",[],null,null,null,null,1])", "invalid length 7, expected 6 elements in sequence"},
      {R"({"type":"table","rows":[[]]})",
       "invalid length 0, expected struct TableRowData with 2 elements"},
      {R"({"type":"table","rows":[[[[]]]]})",
       "invalid length 0, expected struct TableCellData with 8 elements"},
  };
  for (const auto& c : cases) expect_blocks(c);
}

// Blocks whose tag comes first are read straight from the text; whatever that way passes
// over must still fail where reading the block through its buffered members fails.
TEST(WriterBlocksJsonTest, TagFirstBlocksFailWhereBufferedBlocksFail) {
  const std::string deep = std::string(130, '[') + std::string(130, ']');
  const struct {
    std::string blocks;
    const char* text;  // the start of the message, or "ok"
  } cases[] = {
      {R"({"type":"paragraph","runs":[],"x":{"a":[1,"b",null]}})", "ok"},
      {R"({"type":"paragraph","runs":[],"x":)" + deep + "}", "recursion limit exceeded at line 1 column 171"},
      {R"({"type":"paragraph","runs":[{"type":"text","text":"a","marks":{"x":)" + deep + "}}]}",
       "recursion limit exceeded"},
      {R"({"type":"horizontalRule","x":)" + deep + "}", "recursion limit exceeded"},
      {R"({"type":"paragraph","runs":[],"x":"\ud800"})", "unexpected end of hex escape at line 1 column 53"},
      {R"({"type":"pageBreak","x":1,"type":"horizontalRule"})", "duplicate field `type`"},
      {R"({"type":"paragraph","runs":[{"type":"text","text":"a","type":"link"}]})", "duplicate field `type`"},
  };
  for (const auto& c : cases) {
    const std::string text = in_document(c.blocks);
    velmora_json::Reader r(text);
    const std::string got = test::outcome(read_writer_document_json(r));
    EXPECT_EQ(got.rfind(c.text, 0), 0u) << c.blocks << " gave " << got;
  }
}

TEST(WriterBlocksJsonTest, DefaultsOfBlocksAndCells) {
  WriterDocument doc;
  const std::string text = in_document(
      R"({"type":"paragraph","runs":[]},)"
      R"({"type":"heading","level":0,"runs":[]},{"type":"heading","level":9,"runs":[]},)"
      R"({"type":"orderedList","items":[]},{"type":"orderedList","start":0,"items":[[]]},)"
      R"({"type":"image","dataUrl":"d","alt":""},)"
      R"({"type":"table","rows":[{"cells":[{"blocks":[]}]}]},)"
      R"({"type":"pageBreak","x":1},["pageBreak"],{"type":"horizontalRule","runs":5},)"
      R"({"type":"codeBlock","code":"x = 1\n"})");
  ASSERT_EQ(test::read_three(kReaders, text, &doc).text, "ok");
  ASSERT_EQ(doc.blocks.size(), 11u);
  EXPECT_EQ(std::get<WriterBlock::Paragraph>(doc.blocks[0].value), WriterBlock::Paragraph{});
  EXPECT_EQ(std::get<WriterBlock::Heading>(doc.blocks[1].value).level, 0);
  EXPECT_EQ(std::get<WriterBlock::Heading>(doc.blocks[2].value).level, 9);
  EXPECT_EQ(std::get<WriterBlock::OrderedList>(doc.blocks[3].value).start, 1u);
  EXPECT_EQ(std::get<WriterBlock::OrderedList>(doc.blocks[4].value).start, 0u);
  EXPECT_EQ(std::get<WriterBlock::OrderedList>(doc.blocks[4].value).items.size(), 1u);
  const auto& image = std::get<WriterBlock::Image>(doc.blocks[5].value);
  EXPECT_FALSE(image.width_pt.has_value());
  EXPECT_FALSE(image.height_pt.has_value());
  const auto& cell = std::get<WriterBlock::Table>(doc.blocks[6].value).rows.at(0).cells.at(0);
  EXPECT_EQ(cell, TableCellData{});
  EXPECT_FALSE(std::get<WriterBlock::Table>(doc.blocks[6].value).rows[0].is_header);
  EXPECT_TRUE(std::holds_alternative<WriterBlock::PageBreak>(doc.blocks[7].value));
  EXPECT_TRUE(std::holds_alternative<WriterBlock::PageBreak>(doc.blocks[8].value));
  EXPECT_TRUE(std::holds_alternative<WriterBlock::HorizontalRule>(doc.blocks[9].value));
  EXPECT_FALSE(std::get<WriterBlock::CodeBlock>(doc.blocks[10].value).language.has_value());

  EXPECT_EQ(written_blocks(doc),
            R"([{"type":"paragraph","align":"left","runs":[]},)"
            R"({"type":"heading","level":0,"align":"left","runs":[]},)"
            R"({"type":"heading","level":9,"align":"left","runs":[]},)"
            R"({"type":"orderedList","start":1,"items":[],"format":null,"levelText":null},)"
            R"({"type":"orderedList","start":0,"items":[[]],"format":null,"levelText":null},)"
            R"({"type":"image","dataUrl":"d","alt":"","widthPt":null,"heightPt":null,"align":"left"},)"
            R"({"type":"table","rows":[{"cells":[{"blocks":[],"colspan":1,"rowspan":1,)"
            R"("background":null,"align":null}],"isHeader":false}]},)"
            R"({"type":"pageBreak"},{"type":"pageBreak"},{"type":"horizontalRule"},)"
            R"({"type":"codeBlock","language":null,"code":"x = 1\n"}])");
}

// A break ending a section carries that section's page and where the next begins through every
// reader and back out; a plain break stays bare.
TEST(WriterBlocksJsonTest, SectionBreakCarriesItsPage) {
  const std::string section =
      R"({"type":"pageBreak","section":{"size":"letter","widthPt":612.0,"heightPt":792.0,"landscape":true,)"
      R"("margins":{"topPt":36.0,"bottomPt":36.0,"leftPt":54.0,"rightPt":54.0},"watermark":null,"columns":2},)"
      R"("start":"oddPage"})";
  WriterDocument doc;
  ASSERT_EQ(test::read_three(kReaders, in_document(section + R"(,{"type":"pageBreak","section":null})"), &doc).text, "ok");
  ASSERT_EQ(doc.blocks.size(), 2u);
  const auto& page = std::get<WriterBlock::PageBreak>(doc.blocks[0].value).section;
  ASSERT_TRUE(page);
  EXPECT_EQ(page->size, common::PageSizeKind::letter);
  EXPECT_TRUE(page->landscape);
  EXPECT_EQ(page->margins.left_pt, 54.0);
  EXPECT_EQ(page->columns, 2);
  EXPECT_EQ(std::get<WriterBlock::PageBreak>(doc.blocks[0].value).start, velmora_model::writer::SectionStart::odd_page);
  EXPECT_FALSE(std::get<WriterBlock::PageBreak>(doc.blocks[1].value).section);
  EXPECT_EQ(written_blocks(doc), "[" + section + R"(,{"type":"pageBreak"}])");
}

TEST(WriterBlocksJsonTest, TagMayStandAnywhereAndPositionalFormsRead) {
  WriterDocument a, b, c;
  ASSERT_EQ(test::read_three(kReaders,
                             in_document(R"({"align":"center","runs":[],"type":"paragraph"})"), &a)
                .text,
            "ok");
  ASSERT_EQ(test::read_three(kReaders, in_document(R"(["paragraph","center",[]])"), &b).text, "ok");
  ASSERT_EQ(test::read_three(kReaders, in_document(R"({"type":"paragraph","align":"center","runs":[]})"), &c)
                .text,
            "ok");
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, c);
  EXPECT_EQ(std::get<WriterBlock::Paragraph>(a.blocks[0].value).align, TextAlign::center);
}

TEST(WriterBlocksJsonTest, NestedQuoteTableListRoundTripsOnEverySide) {
  const std::string blocks =
      R"([{"type":"blockquote","blocks":[{"type":"table","rows":[{"cells":[{"blocks":[)"
      R"({"type":"bulletList","items":[[{"type":"paragraph","align":"justify","runs":[)"
      R"({"type":"text","text":"ç\"\\\n\u0001","marks":{"bold":true,"italic":false,)"
      R"("underline":false,"strike":false,"code":false,"superscript":true,"subscript":true,)"
      R"("revision":"ins","fontFamily":"Inter","fontSizePt":11.5,"color":"#ff0000",)"
      R"("highlight":"yellow","revisionAuthor":"Editor A","revisionDate":"2026-01-03T10:00:00Z",)"
      R"("smallCaps":true,"shadow":true,"engrave":true,"doubleStrike":true}}],)"
      R"("markRevision":{"kind":"del","author":"Editor A","date":null}}],[]],)"
      R"("look":{"bullet":"–","bulletFont":"Wingdings","indentPt":54.0,"hangingPt":18.0}}],)"
      R"("colspan":2,"rowspan":0,"background":"#eeeeee",)"
      R"("align":"right","borders":{"top":"0.5pt solid #000000","bottom":null,"left":"none","right":null},)"
      R"("verticalAlign":"middle","paddingPt":{"topPt":36.0,"bottomPt":0.0,"leftPt":72.0,"rightPt":5.4}}],)"
      R"("isHeader":true}],"look":{"columnWidthsPt":[56.5,141.75],"borders":null,)"
      R"("insideH":"0.5pt solid #000000","insideV":null,"widthPt":198.25,"align":"center","marginLeftPt":-5.4}},)"
      R"({"type":"codeBlock","language":"rust",)"
      R"("code":"fn main() {}"},{"type":"paragraph","align":"left","runs":[],"styleName":"Address",)"
      R"("spacing":{"beforePt":6.0,"afterPt":0.0,"lineSpacing":null,"lineHeightPt":13.5,"minLineHeightPt":null,)"
      R"("indentLeftPt":36.0,"indentRightPt":null,"firstLineIndentPt":-18.0},)"
      R"("look":{"tabStops":[{"positionPt":113.5,"align":"decimal","leader":"."}],)"
      R"("borders":{"top":"1.5pt double #0000ff","bottom":null,"left":null,"right":null},"background":"#ddeeff",)"
      R"("rightToLeft":true,"dropCap":{"lines":3,"length":0,"distancePt":2.85}}}]},)"
      R"({"type":"heading","level":2,"align":"left","runs":[],)"
      R"("markRevision":{"kind":"ins","author":null,"date":"2026-01-03T10:00:00Z"},)"
      R"("spacing":{"beforePt":18.0,"afterPt":null,"lineSpacing":1.5,"lineHeightPt":null,"minLineHeightPt":null,)"
      R"("indentLeftPt":null,"indentRightPt":12.0,"firstLineIndentPt":null},"styleName":"Title"},)"
      R"({"type":"orderedList","start":7,"items":[[{"type":"image",)"
      R"("dataUrl":"data:image/png;base64,AA==","alt":"logo","widthPt":12.25,"heightPt":1e-7,)"
      R"("align":"center","title":"Logo"}]],"format":"lowerRoman","levelText":"[%1]",)"
      R"("look":{"bullet":null,"bulletFont":null,"indentPt":72.0,"hangingPt":-6.5}}])";
  const std::string text = in_document(blocks.substr(1, blocks.size() - 2));
  WriterDocument t, v, c;
  const auto o = test::read_three(kReaders, text, &t, &v, &c);
  ASSERT_EQ(o.text, "ok");
  ASSERT_EQ(o.value, "ok");
  ASSERT_EQ(o.content, "ok");
  EXPECT_EQ(t, v);
  EXPECT_EQ(t, c);
  EXPECT_EQ(written_blocks(t), blocks);
  EXPECT_EQ(write(t), write(v));
}

TEST(WriterInlineJsonTest, InlineReadingCases) {
  const auto run_case = [](const std::string& runs, const char* value,
                           const char* content = nullptr, const char* text = nullptr) {
    expect_blocks({R"({"type":"paragraph","runs":[)" + runs + "]}", value, content, text});
  };
  run_case(R"({"type":"link","text":"a"})", "missing field `href`");
  run_case(R"({"text":"a"})", "missing field `type`");
  run_case(R"({"type":"Text","text":"a"})",
           "unknown variant `Text`, expected one of `text`, `link`, `lineBreak`, `pageNumber`, `image`");
  run_case(R"({"type":"image","alt":"a"})", "missing field `dataUrl`");
  run_case(R"({"type":"image","dataUrl":"d","widthPt":"wide"})", "invalid type: string \"wide\", expected f64");
  run_case(R"({"type":"text","text":"a","marks":null})",
           "invalid type: null, expected struct TextMarks");
  run_case(R"({"type":"text","text":"a","marks":{"bold":null}})",
           "invalid type: null, expected a boolean");
  run_case(R"({"type":"text"})", "missing field `text`");
  run_case(R"(["text"])",
           "invalid length 0, expected struct variant InlineNode::Text with 2 elements");
  run_case(R"(["link","a"])",
           "invalid length 1, expected struct variant InlineNode::Link with 3 elements");
  run_case(R"(true)", "invalid type: boolean `true`, expected internally tagged enum InlineNode");
  run_case(R"({"type":"text","text":"a","text":"b"})", "ok", "duplicate field `text`",
           "duplicate field `text` at line 1 column");
}

TEST(WriterInlineJsonTest, RunsKeepOrderMarksDefaultAndUnknownRevisionsSurvive) {
  const std::string text = in_document(
      R"({"type":"paragraph","runs":[{"marks":{},"text":"a","type":"text"},)"
      R"({"type":"lineBreak","text":"dropped"},)"
      R"({"type":"link","text":"b","href":"javascript:x","marks":[]},)"
      R"({"type":"pageNumber"},)"
      R"({"type":"text","text":"c","marks":{"fontSizePt":12,"revision":"moved"}},)"
      R"(["text","d",[true]]]})");
  WriterDocument doc;
  ASSERT_EQ(test::read_three(kReaders, text, &doc).text, "ok");
  const auto& runs = std::get<WriterBlock::Paragraph>(doc.blocks[0].value).runs;
  ASSERT_EQ(runs.size(), 6u);
  EXPECT_EQ(std::get<InlineNode::Text>(runs[0].value).marks, TextMarks{});
  EXPECT_TRUE(std::holds_alternative<InlineNode::LineBreak>(runs[1].value));
  EXPECT_EQ(std::get<InlineNode::Link>(runs[2].value).href, "javascript:x");
  EXPECT_TRUE(std::holds_alternative<InlineNode::PageNumber>(runs[3].value));
  const TextMarks& marks = std::get<InlineNode::Text>(runs[4].value).marks;
  EXPECT_EQ(marks.font_size_pt, 12.0);
  EXPECT_EQ(marks.revision, std::optional<std::string>("moved"));
  EXPECT_TRUE(std::get<InlineNode::Text>(runs[5].value).marks.bold);

  const std::string off =
      R"({"bold":false,"italic":false,"underline":false,"strike":false,"code":false,)"
      R"("superscript":false,"subscript":false,"revision":null,"fontFamily":null,)"
      R"("fontSizePt":null,"color":null,"highlight":null})";
  const std::string written = written_blocks(doc);
  EXPECT_EQ(written.rfind(R"([{"type":"paragraph","align":"left","runs":[{"type":"text","text":"a","marks":)" + off +
                              R"(},{"type":"lineBreak"},{"type":"link","text":"b","href":"javascript:x","marks":)" +
                              off + R"(},{"type":"pageNumber"},)",
                          0),
            0u)
      << written;
  EXPECT_NE(written.find(R"("revision":"moved","fontFamily":null,"fontSizePt":12.0,)"),
            std::string::npos);

  WriterDocument again;
  ASSERT_EQ(test::read_three(kReaders, write(doc), &again).text, "ok");
  EXPECT_EQ(again, doc);
}

// A column break is a line break that says so; a plain one is written as before.
TEST(WriterInlineJsonTest, ColumnBreaks) {
  const std::string text = in_document(
      R"({"type":"paragraph","runs":[{"type":"lineBreak","column":true},{"type":"lineBreak","column":false},["lineBreak"]]})");
  WriterDocument doc;
  ASSERT_EQ(test::read_three(kReaders, text, &doc).text, "ok");
  const auto& runs = std::get<WriterBlock::Paragraph>(doc.blocks[0].value).runs;
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_TRUE(std::get<InlineNode::LineBreak>(runs[0].value).column);
  EXPECT_FALSE(std::get<InlineNode::LineBreak>(runs[1].value).column);
  EXPECT_FALSE(std::get<InlineNode::LineBreak>(runs[2].value).column);
  EXPECT_NE(written_blocks(doc).find(R"("runs":[{"type":"lineBreak","column":true},{"type":"lineBreak"},{"type":"lineBreak"}])"),
            std::string::npos)
      << written_blocks(doc);
  WriterDocument again;
  ASSERT_EQ(test::read_three(kReaders, write(doc), &again).text, "ok");
  EXPECT_EQ(again, doc);
}

// A picture among the words: its data URL is all it needs; the title is written only where it has one.
TEST(WriterInlineJsonTest, PicturesInTheLine) {
  const std::string text = in_document(
      R"({"type":"paragraph","runs":[{"type":"text","text":"a"},{"type":"image","dataUrl":"data:image/png;base64,AA"},)"
      R"({"type":"image","dataUrl":"d","alt":"dot","widthPt":24,"heightPt":12.5,"title":"t"}]})");
  WriterDocument doc;
  ASSERT_EQ(test::read_three(kReaders, text, &doc).text, "ok");
  const auto& runs = std::get<WriterBlock::Paragraph>(doc.blocks[0].value).runs;
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(std::get<InlineNode::Image>(runs[1].value), (InlineImageNode{"data:image/png;base64,AA", "", std::nullopt, std::nullopt}));
  EXPECT_EQ(std::get<InlineNode::Image>(runs[2].value), (InlineImageNode{"d", "dot", 24.0, 12.5, std::string("t")}));
  const std::string written = written_blocks(doc);
  EXPECT_NE(written.find(R"({"type":"image","dataUrl":"data:image/png;base64,AA","alt":"","widthPt":null,"heightPt":null},)"
                         R"({"type":"image","dataUrl":"d","alt":"dot","widthPt":24.0,"heightPt":12.5,"title":"t"}]})"),
            std::string::npos)
      << written;
  WriterDocument again;
  ASSERT_EQ(test::read_three(kReaders, write(doc), &again).text, "ok");
  EXPECT_EQ(again, doc);
}

}  // namespace
}  // namespace velmora_model::writer
