#include <gtest/gtest.h>

#include "velmora/model/writer/comment_anchors.h"
#include "velmora/model/writer/notes.h"

namespace velmora_model::writer {
namespace {

InlineNode text(std::string t, TextMarks m = {}) { return InlineNode{InlineNode::Text{std::move(t), std::move(m)}}; }
TextMarks sup() {
  TextMarks m;
  m.superscript = true;
  return m;
}
WriterBlock para(std::vector<InlineNode> runs) { return WriterBlock{WriterBlock::Paragraph{TextAlign::left, std::move(runs)}}; }
WriterBlock rule() { return WriterBlock{WriterBlock::HorizontalRule{}}; }

// The notes block as the readers and the editor's Footnote tool leave it is found; anything that
// does not pair each note with exactly one marker is left as text.
TEST(WriterNotesTest, NotesAreFoundOnlyWhereMarkersAndNotesPairUp) {
  TextMarks endnote = sup();
  endnote.note = "endnote";
  TextMarks bold;
  bold.bold = true;
  struct Case {
    const char* name;
    std::vector<WriterBlock> blocks;
    std::optional<std::vector<bool>> endnotes;  // per note; nothing when no notes are found
  };
  const std::vector<Case> cases = {
      {"read from a file",
       {para({text("a"), text("[1]", sup()), text(" b"), text("[2]", endnote)}), rule(),
        para({text("[1] ", bold), text("one")}), para({text("more of one")}), para({text("[2] ", bold), text("two")})},
       std::vector<bool>{false, true}},
      {"made by the tool, lead in one run", {para({text("x"), text("[1]", sup())}), rule(), para({text("[1] Footnote 1")})},
       std::vector<bool>{false}},
      {"marker without superscript", {para({text("x[1]")}), rule(), para({text("[1] ", bold), text("one")})}, std::nullopt},
      {"marker twice", {para({text("[1]", sup()), text("[1]", sup())}), rule(), para({text("[1] one")})}, std::nullopt},
      {"note without marker", {para({text("[1]", sup())}), rule(), para({text("[1] one")}), para({text("[2] two")})},
       std::nullopt},
      {"numbers out of order", {para({text("[2]", sup())}), rule(), para({text("[2] two")})}, std::nullopt},
      {"rule at the end", {para({text("[1]", sup())}), rule()}, std::nullopt},
      {"no rule", {para({text("[1]", sup())}), para({text("[1] one")})}, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto notes = find_notes(c.blocks);
    ASSERT_EQ(notes.has_value(), c.endnotes.has_value()) << c.name;
    if (!notes) continue;
    std::vector<bool> kinds;
    for (const auto& n : notes->notes) kinds.push_back(n.endnote);
    EXPECT_EQ(kinds, *c.endnotes) << c.name;
    EXPECT_EQ(notes->markers.size(), notes->notes.size()) << c.name;
  }
}

TEST(WriterNotesTest, ANoteSpansTheBlocksUpToTheNextAndStartsAfterItsLead) {
  TextMarks bold;
  bold.bold = true;
  const std::vector<WriterBlock> blocks = {para({text("[1]", sup()), text("[2]", sup())}), rule(),
                                           para({text("[1] ", bold), text("one")}), para({text("more")}),
                                           para({text("[2] two")})};
  const auto notes = find_notes(blocks);
  ASSERT_TRUE(notes);
  EXPECT_EQ(notes->body_end, 1u);
  ASSERT_EQ(notes->notes.size(), 2u);
  EXPECT_EQ(notes->notes[0].first, 2u);
  EXPECT_EQ(notes->notes[0].last, 4u);
  EXPECT_EQ(notes->notes[0].lead, 4u);
  EXPECT_EQ(notes->notes[1].first, 4u);
  EXPECT_EQ(notes->notes[1].last, 5u);
  EXPECT_EQ(notes->notes[1].lead, 4u);
}

// A comment stands on the occurrence of its words where its range started in the file, and
// keeps that occurrence through a save.
TEST(WriterNotesTest, ACommentKeepsTheOccurrenceOfItsWords) {
  WriterDocument doc;
  doc.blocks = {para({text("Total revenue rose.")}), para({text("Later, "), comment_place("c2"), text("Total revenue fell.")})};
  doc.comments = {WriterComment{"c2", "Ben", "", "Total revenue", "Which?", false, 0}};
  settle_comment_places(doc.blocks, doc.comments);
  EXPECT_EQ(doc.comments[0].occurrence, 1u);
  EXPECT_EQ(std::get<WriterBlock::Paragraph>(doc.blocks[1].value).runs.size(), 2u);
  const auto anchors = locate_comment_anchors(doc);
  ASSERT_TRUE(anchors[0]);
  EXPECT_EQ(anchors[0]->start, (TextPoint{1, 7}));
  EXPECT_EQ(anchors[0]->end, (TextPoint{1, 20}));
  // An occurrence the text no longer has falls back to the first.
  doc.comments[0].occurrence = 5;
  EXPECT_EQ(locate_comment_anchors(doc)[0]->start, (TextPoint{0, 0}));
}

}  // namespace
}  // namespace velmora_model::writer
